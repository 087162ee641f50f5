#pragma once

#include "check/DialogueImap.h"
#include "check/DialoguePop3.h"
#include "store/DemandeTrousseau.h"
#include "auth/IdentifiantsBureau.h"
#include "store/FichierComptes.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class JetonsOAuth2;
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
    static const QString TexteAuthentificationInconnue;
    static const QString TexteAutorisationIndisponible;
    static const QString TexteCompteNonConnecte;
    static const QString TexteJetonAbsentDuTrousseau;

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
    // The access tokens of the accounts that sign in by authorization; without them (the
    // default) such an account gets no connection.
    void setJetons(JetonsOAuth2 *jetons) { m_jetons = jetons; }

    // Starts a dialogue in the account's protocol; an unknown protocol or way of signing in ends
    // it at once, with nothing connected. With a keyring, an account without a password (or
    // refresh token) in the file first waits for the keyring's answer, under the dialogue's time
    // limit; without an answer nothing is sent. An account that signs in by authorization then
    // waits for its access token, renewed under the same limit when it has expired; a token the
    // server refuses is renewed and tried once more. An account kept by the desktop's online
    // accounts waits instead for the password or access token they give, under the same limit.
    // A dialogue still under way is dropped first.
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
    // The secret from the file, or from the keyring when the file has none and a keyring is used.
    void avecSecret(const QString &secretDuFichier, const QString &cle, const QString &texteAbsent,
                    const std::function<void(const QString &)> &suite);
    void demarrerParAutorisation(const Compte &compte);
    // Signs in with what the desktop's online accounts give the account at this moment.
    void demarrerDuBureau(const Compte &compte);
    void demanderJeton(bool renouveler);
    void finDuDialogue(const DialogueServeur &dialogue);

    DialoguePop3 m_pop3;
    DialogueImap m_imap;
    // The protocol of the last dialogue; none when nothing was said to a server.
    DialogueServeur *m_actif = nullptr;
    // Why nothing was said to a server.
    QString m_texteSansDialogue;
    Trousseau *m_trousseau = nullptr;
    DemandeTrousseau m_demandePasse;
    IdentifiantsBureau m_identifiantsBureau;
    int m_delaiMaximal = DialogueServeur::DelaiMaximalParDefaut;
    JetonsOAuth2 *m_jetons = nullptr;
    // The account that signs in by authorization, its refresh token, the keyring that holds it
    // (none for the file), and whether its access token was renewed after a refusal.
    Compte m_compte;
    QString m_jetonRafraichissement;
    Trousseau *m_trousseauDuJeton = nullptr;
    bool m_renouvele = false;
    // Stands for the token asked for: gone, its answer reaches nobody.
    QPointer<QObject> m_attenteJeton;
};
