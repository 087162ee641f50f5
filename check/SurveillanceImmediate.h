#pragma once

#include "store/DemandeTrousseau.h"
#include "check/EtatBoite.h"
#include "store/FichierComptes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QTimer>
#include <functional>

class DialogueImmediat;
class Trousseau;

// The immediate mode's one connection for one IMAP account: it opens it, hears the counts it
// reads, renews the IDLE before servers drop it, takes a silent connection for dead, and reopens
// a lost one after a growing wait. Every moment comes from the injected clock; one timer is set
// to the next one due, and tests call its handler, echeance(), after moving the clock.
class SurveillanceImmediate : public QObject
{
    Q_OBJECT

public:
    // Servers end an IDLE after 30 minutes at the earliest (RFC 2177): renewed well before.
    static constexpr qint64 RenouvellementMs = 24 * 60 * 1000;
    // A connection alive answers its renewal within the dialogue's limit.
    static constexpr qint64 SilenceMaximalMs = RenouvellementMs + 30000;
    // The waits before reopening a lost connection, the last one repeated.
    static constexpr qint64 AttentesMs[] = {5000, 30000, 120000, 600000};

    enum class Etat {
        Fermee,
        // Logging in and reading the first count.
        Ouverture,
        // The count is current: the account is out of the periodic checks.
        Connectee,
        // Lost: the next attempt waits its turn.
        Attente,
        // The server offers no IDLE: the periodic checks keep the account.
        SansIdle,
    };

    SurveillanceImmediate(const Compte &compte, std::function<qint64()> horloge, QObject *parent = nullptr);
    ~SurveillanceImmediate() override;

    // Tests and benchmarks: see DialogueServeur and LiaisonServeur.
    void setPort(quint16 port) { m_port = port; }
    void setAutorites(const QList<QSslCertificate> &autorites) { m_autorites = autorites; }
    // The keyring of the passwords that the account file leaves empty; none by default.
    void setTrousseau(Trousseau *trousseau) { m_trousseau = trousseau; }

    const Compte &compte() const { return m_compte; }
    Etat etat() const { return m_etat; }
    // The last result: a count's text, or the error of the last attempt.
    QString TexteResultat() const { return m_texteResultat; }
    qint32 nombreMessages() const { return m_nombreMessages; }
    bool compteLu() const { return m_compteLu; }
    const EtatBoite &etatBoite() const { return m_etatBoite; }
    // The last count is the first one of its connection: what came before it is not news.
    bool premiereLecture() const { return m_premiereLecture; }

    // Opens the connection now, whatever the wait; a connection open is dropped first. An
    // account whose server offers no IDLE is not asked again.
    void ouvrir();
    void fermer();
    // The count is read again now on the open connection ("Vérifier").
    void relire();
    // The timer's handler: the IDLE renewed, a silent connection given up, a reopening.
    void echeance();

Q_SIGNALS:
    // A count was read, or an attempt failed: the account's line changes.
    void resultatChange();

private:
    void connecter(const Compte &compte);
    void nombreLu(qint32 nombre, const EtatBoite &etat);
    void dialogueTermine();
    void perdre(const QString &texte);
    void programmer();

    const Compte m_compte;
    std::function<qint64()> m_horloge;
    quint16 m_port = 0;
    QList<QSslCertificate> m_autorites;
    Trousseau *m_trousseau = nullptr;
    DemandeTrousseau m_demandePasse;
    // Made anew for each attempt: nothing of a lost connection carries over.
    QPointer<DialogueImmediat> m_dialogue;
    QTimer m_minuterie;
    Etat m_etat = Etat::Fermee;
    qint64 m_derniereActivite = 0;
    qint64 m_debutVeille = 0;
    qint64 m_prochainEssai = 0;
    int m_echecs = 0;
    QString m_texteResultat;
    qint32 m_nombreMessages = 0;
    bool m_compteLu = false;
    EtatBoite m_etatBoite;
    bool m_premiereLecture = false;
};
