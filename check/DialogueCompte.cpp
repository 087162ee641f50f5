#include "check/DialogueCompte.h"

#include "auth/JetonsOAuth2.h"
#include "store/CleTrousseau.h"

const QString DialogueCompte::TexteProtocoleInconnu = QStringLiteral(" [ERREUR: protocole inconnu]");
const QString DialogueCompte::TexteTrousseauInaccessible = QStringLiteral(" [ERREUR: trousseau inaccessible]");
const QString DialogueCompte::TextePasseAbsentDuTrousseau =
    QStringLiteral(" [ERREUR: mot de passe absent du trousseau]");
const QString DialogueCompte::TexteAuthentificationInconnue = QStringLiteral(" [ERREUR: authentification inconnue]");
const QString DialogueCompte::TexteAutorisationIndisponible =
    QStringLiteral(" [ERREUR: connexion par autorisation indisponible]");
const QString DialogueCompte::TexteCompteNonConnecte =
    QStringLiteral(" [ERREUR: compte pas encore connecté, utilisez « Se connecter… »]");
const QString DialogueCompte::TexteJetonAbsentDuTrousseau =
    QStringLiteral(" [ERREUR: autorisation absente du trousseau, reconnectez le compte]");

DialogueCompte::DialogueCompte(QObject *parent)
    : QObject(parent)
{
    // The keyring and the desktop's online accounts are waited for as long as a server.
    m_demandePasse.setDelaiMaximal(DialogueServeur::DelaiMaximalParDefaut);
    m_identifiantsBureau.setDelaiMaximal(DialogueServeur::DelaiMaximalParDefaut);
    m_identifiantsBureau.setParent(this);
    for (DialogueServeur *dialogue : {static_cast<DialogueServeur *>(&m_pop3), static_cast<DialogueServeur *>(&m_imap)}) {
        // Children, so that their sockets are found among this dialogue's objects.
        dialogue->setParent(this);
        connect(dialogue, &DialogueServeur::termine, this, [this, dialogue] { finDuDialogue(*dialogue); });
    }
}

void DialogueCompte::setPort(quint16 port)
{
    m_pop3.setPort(port);
    m_imap.setPort(port);
}

void DialogueCompte::setDelaiMaximal(int millisecondes)
{
    m_delaiMaximal = millisecondes;
    m_demandePasse.setDelaiMaximal(millisecondes);
    m_identifiantsBureau.setDelaiMaximal(millisecondes);
    m_pop3.setDelaiMaximal(millisecondes);
    m_imap.setDelaiMaximal(millisecondes);
}

void DialogueCompte::setAutorites(const QList<QSslCertificate> &autorites)
{
    m_pop3.liaison().setAutorites(autorites);
    m_imap.liaison().setAutorites(autorites);
}

void DialogueCompte::setNouveauxDemandes(bool demandes)
{
    m_pop3.setNouveauxDemandes(demandes);
    m_imap.setNouveauxDemandes(demandes);
}

void DialogueCompte::demarrer(const Compte &compte)
{
    m_pop3.liaison().fermer();
    m_imap.liaison().fermer();
    m_demandePasse.abandonner();
    m_identifiantsBureau.abandonner();
    delete m_attenteJeton;
    m_texteSansDialogue.clear();
    const auto protocole = ConnexionCompte::lireProtocole(compte.protocole);
    if (!protocole) {
        terminerSansDialogue(TexteProtocoleInconnu);
        return;
    }
    const auto authentification = ConnexionCompte::lireAuthentification(compte.authentification);
    if (!authentification) {
        terminerSansDialogue(TexteAuthentificationInconnue);
        return;
    }
    m_actif = *protocole == ConnexionCompte::Protocole::Imap ? static_cast<DialogueServeur *>(&m_imap)
                                                              : static_cast<DialogueServeur *>(&m_pop3);
    if (*authentification == ConnexionCompte::Authentification::OAuth2) {
        demarrerParAutorisation(compte);
        return;
    }
    if (*authentification == ConnexionCompte::Authentification::Bureau) {
        demarrerDuBureau(compte);
        return;
    }
    avecSecret(compte.passe, CleTrousseau(compte), TextePasseAbsentDuTrousseau, [this, compte](const QString &passe) {
        Compte avecPasse = compte;
        avecPasse.passe = passe;
        m_actif->demarrer(avecPasse);
    });
}

void DialogueCompte::avecSecret(const QString &secretDuFichier, const QString &cle, const QString &texteAbsent,
                                const std::function<void(const QString &)> &suite)
{
    if (!m_trousseau || !secretDuFichier.isEmpty()) {
        suite(secretDuFichier);
        return;
    }
    m_demandePasse.lire(*m_trousseau, cle, [this, texteAbsent, suite](const Trousseau::Reponse &reponse) {
        switch (reponse.etat) {
        case Trousseau::Etat::Reussi:
            suite(reponse.secret);
            break;
        case Trousseau::Etat::Absent:
            terminerSansDialogue(texteAbsent);
            break;
        case Trousseau::Etat::Inaccessible:
            terminerSansDialogue(TexteTrousseauInaccessible);
            break;
        }
    });
}

void DialogueCompte::demarrerParAutorisation(const Compte &compte)
{
    // Nothing is asked of the authorization service for an account that could not use it.
    if (!ConnexionCompte::lire(compte)) {
        terminerSansDialogue(DialogueServeur::TexteReglageIncorrect);
        return;
    }
    if (!m_jetons) {
        terminerSansDialogue(TexteAutorisationIndisponible);
        return;
    }
    if (!m_trousseau && compte.jeton.isEmpty()) {
        terminerSansDialogue(TexteCompteNonConnecte);
        return;
    }
    avecSecret(compte.jeton, CleJetonTrousseau(compte), TexteJetonAbsentDuTrousseau, [this, compte](const QString &jeton) {
        m_compte = compte;
        m_jetonRafraichissement = jeton;
        m_trousseauDuJeton = compte.jeton.isEmpty() ? m_trousseau : nullptr;
        m_renouvele = false;
        demanderJeton(false);
    });
}

void DialogueCompte::demarrerDuBureau(const Compte &compte)
{
    // Nothing is asked of the desktop for an account that could not use it.
    if (!ConnexionCompte::lire(compte)) {
        terminerSansDialogue(DialogueServeur::TexteReglageIncorrect);
        return;
    }
    // The desktop has just made sure its token is fresh: one the server refuses is not asked again.
    m_renouvele = true;
    m_identifiantsBureau.demander(compte.fournisseur, compte.serveur, compte.utilisateur,
                                  [this, compte](const IdentifiantsObtenus &obtenus) {
        if (obtenus.genre == IdentifiantsObtenus::Genre::Erreur) {
            terminerSansDialogue(obtenus.texteErreur);
        } else if (obtenus.genre == IdentifiantsObtenus::Genre::JetonAcces) {
            m_actif->demarrerAvecJeton(compte, obtenus.secret);
        } else {
            Compte avecPasse = compte;
            avecPasse.passe = obtenus.secret;
            m_actif->demarrer(avecPasse);
        }
    });
}

void DialogueCompte::demanderJeton(bool renouveler)
{
    m_attenteJeton = new QObject(this);
    m_jetons->demander(m_compte, m_jetonRafraichissement, m_trousseauDuJeton, renouveler, m_delaiMaximal,
                       m_attenteJeton, [this](const JetonsOAuth2::Reponse &reponse) {
                           m_attenteJeton->deleteLater();
                           m_attenteJeton = nullptr;
                           if (reponse.texteErreur.isEmpty())
                               m_actif->demarrerAvecJeton(m_compte, reponse.jetonAcces);
                           else
                               terminerSansDialogue(reponse.texteErreur);
                       });
}

void DialogueCompte::finDuDialogue(const DialogueServeur &dialogue)
{
    // A token can end before the time it announced (revoked, or the server's clock ahead): a
    // new one gets one more try.
    if (dialogue.jetonRefuse() && !m_renouvele) {
        m_renouvele = true;
        demanderJeton(true);
        return;
    }
    Q_EMIT termine();
}

void DialogueCompte::terminerSansDialogue(const QString &texte)
{
    m_actif = nullptr;
    m_texteSansDialogue = texte;
    Q_EMIT termine();
}

QString DialogueCompte::TexteResultat() const
{
    return m_actif ? m_actif->TexteResultat() : m_texteSansDialogue;
}

qint32 DialogueCompte::nombreMessages() const
{
    return m_actif ? m_actif->nombreMessages() : 0;
}

bool DialogueCompte::compteLu() const
{
    return m_actif && m_actif->compteLu();
}

EtatBoite DialogueCompte::etatBoite() const
{
    return m_actif ? m_actif->etatBoite() : EtatBoite();
}

CertificatRefuse DialogueCompte::certificatRefuse() const
{
    return m_actif ? m_actif->liaison().certificatRefuse() : CertificatRefuse();
}
