#pragma once

#include "check/DialogueImap.h"
#include "check/DialoguePop3.h"
#include "app/DemandeTrousseau.h"
#include "auth/IdentifiantsBureau.h"

#include <QObject>
#include <QString>

struct Compte;
class Trousseau;

// The dialogue with an account's server in the account's protocol, POP3 or IMAP: what the check
// cycle and the test button run. They see a count or an error text, nothing of the protocol.
class DialogueCompte : public QObject
{
    Q_OBJECT

public:
    static const QString TexteProtocoleInconnu;
    static const QString TexteTrousseauInaccessible;
    static const QString TextePasseAbsentDuTrousseau;

    explicit DialogueCompte(QObject *parent = nullptr);

    // Tests and benchmarks: see DialogueServeur.
    void setPort(quint16 port);
    void setDelaiMaximal(int millisecondes);
    // Tests trust an authority of their own; the program keeps the system's.
    void setAutorites(const QList<QSslCertificate> &autorites);
    // See DialogueServeur.
    void setNouveauxDemandes(bool demandes);
    // The keyring that holds the passwords the account file leaves empty; none (the default)
    // when the user keeps them in the file.
    void setTrousseau(Trousseau *trousseau) { m_trousseau = trousseau; }

    // Starts a dialogue in the account's protocol; an unknown protocol ends it at once, with
    // nothing connected. With a keyring, an account without a password in the file first waits
    // for the keyring's answer, under the dialogue's time limit; without an answer nothing is
    // sent. An account kept by the desktop's online accounts first waits for the credentials they
    // give, under the same limit. A dialogue still under way is dropped first.
    void demarrer(const Compte &compte);

    QString TexteResultat() const;
    qint32 nombreMessages() const;
    bool compteLu() const;
    EtatBoite etatBoite() const;
    // After a refused certificate: what a user needs to decide.
    CertificatRefuse certificatRefuse() const;

Q_SIGNALS:
    void termine();

private:
    // Ends without a word to the server.
    void terminerSansDialogue(const QString &texte);
    // Signs in with what the desktop's online accounts give the account at this moment.
    void demarrerDuBureau(const Compte &compte);

    DialoguePop3 m_pop3;
    DialogueImap m_imap;
    // The protocol of the last dialogue; none when nothing was said to a server.
    DialogueServeur *m_actif = nullptr;
    // Why nothing was said to a server.
    QString m_texteSansDialogue;
    Trousseau *m_trousseau = nullptr;
    DemandeTrousseau m_demandePasse;
    IdentifiantsBureau m_identifiantsBureau;
};
