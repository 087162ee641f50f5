#pragma once

#include "check/CadenceLectures.h"
#include "check/ResultatCompte.h"
#include "check/SessionCompte.h"
#include "store/FichierComptes.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QTimer>
#include <functional>
#include <optional>

class DialogueImmediat;
class FabriqueIdentifiants;

// The immediate mode's one connection for one IMAP account: it opens it, signing in through the
// account's credentials source at each opening (a fresh token, the desktop's credentials of the
// moment) under the check's time limit, hears the counts it reads, has the count read again at
// the pace of CadenceLectures when the server asks for it, renews the IDLE before servers drop
// it, takes a silent connection for dead, gives up one whose server asks for reads without end,
// and reopens a lost one after a growing wait. An approval found gone stops the reopenings until
// the account changes (approved again). Every moment comes from the injected clock; one timer is
// set to the next one due, and tests call its handler, echeance(), after moving the clock.
class SurveillanceImmediate : public QObject
{
    Q_OBJECT

public:
    // Servers end an IDLE after 30 minutes at the earliest (RFC 2177): renewed well before.
    static constexpr qint64 RenouvellementMs = 24 * 60 * 1000;
    // A connection alive answers its renewal within the dialogue's limit.
    static constexpr qint64 SilenceMaximalMs = RenouvellementMs + 30000;
    // The waits before reopening a lost connection, the last one repeated. They start again from
    // the first only after a connection that listened for a renewal period: one that a server or
    // a middlebox cuts soon after each IDLE begun is not reopened every 5 seconds.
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
        // The account's approval is gone: nothing is tried until the user approves again.
        ApprobationPerdue,
    };

    SurveillanceImmediate(const Compte &compte, const FabriqueIdentifiants &identifiants,
                          std::function<qint64()> horloge, QObject *parent = nullptr);
    ~SurveillanceImmediate() override;

    // Tests and benchmarks: see DialogueServeur and LiaisonServeur.
    void setPort(quint16 port) { m_port = port; }
    void setAutorites(const QList<QSslCertificate> &autorites) { m_autorites = autorites; }
    // The limit of one opening, from the question for credentials to the first count.
    void setDelaiMaximal(int millisecondes) { m_delaiMaximal = millisecondes; }

    const Compte &compte() const { return m_compte; }
    Etat etat() const { return m_etat; }
    // The last result: a count, or the error of the last attempt.
    const ResultatCompte &resultat() const { return m_resultat; }
    QString TexteResultat() const { return m_resultat.texte; }
    qint32 nombreMessages() const { return m_resultat.nombre; }
    bool compteLu() const { return m_resultat.compteLu(); }
    const EtatBoite &etatBoite() const { return m_resultat.etat; }
    // The last count is the first one of its connection: what came before it is not news.
    bool premiereLecture() const { return m_premiereLecture; }

    // Opens the connection now, whatever the wait; a connection open is dropped first. An
    // account whose server offers no IDLE, or whose approval is gone, is not asked again.
    void ouvrir();
    // A periodic check signed the account in again after its approval was found gone: the
    // connection is tried anew.
    void reprendre();
    void fermer();
    // The count is read again now on the open connection ("Vérifier").
    void relire();
    // The timer's handler: the IDLE renewed, a silent connection given up, a reopening.
    void echeance();
    // The opening under way, for tests that move its limit's clock.
    SessionCompte *session() const { return m_session; }
    // The moment a read that the server asked for waits until; none when no read waits.
    std::optional<qint64> lectureRetenue() const { return m_cadence.lectureRetenue(); }

Q_SIGNALS:
    // A count was read, or an attempt failed: the account's line changes.
    void resultatChange();

private:
    void nombreLu(qint32 nombre, const EtatBoite &etat, bool change);
    void lectureDemandee();
    void lire();
    void sessionTerminee();
    void perdre(const ResultatCompte &resultat);
    void programmer();

    const Compte m_compte;
    const FabriqueIdentifiants &m_identifiants;
    std::function<qint64()> m_horloge;
    quint16 m_port = 0;
    int m_delaiMaximal;
    QList<QSslCertificate> m_autorites;
    // Made anew for each attempt: nothing of a lost connection carries over.
    QPointer<DialogueImmediat> m_dialogue;
    QPointer<SessionCompte> m_session;
    QTimer m_minuterie;
    Etat m_etat = Etat::Fermee;
    qint64 m_derniereActivite = 0;
    qint64 m_debutVeille = 0;
    // The first IDLE of the connection open; none before it.
    std::optional<qint64> m_ecouteDepuis;
    qint64 m_prochainEssai = 0;
    int m_echecs = 0;
    CadenceLectures m_cadence;
    ResultatCompte m_resultat;
    bool m_premiereLecture = false;
};
