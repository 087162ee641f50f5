#include "check/DialogueCompte.h"

#include "store/CleTrousseau.h"
#include "store/FichierComptes.h"

const QString DialogueCompte::TexteProtocoleInconnu = QStringLiteral(" [ERREUR: protocole inconnu]");
const QString DialogueCompte::TexteTrousseauInaccessible = QStringLiteral(" [ERREUR: trousseau inaccessible]");
const QString DialogueCompte::TextePasseAbsentDuTrousseau =
    QStringLiteral(" [ERREUR: mot de passe absent du trousseau]");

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
        connect(dialogue, &DialogueServeur::termine, this, &DialogueCompte::termine);
    }
}

void DialogueCompte::setPort(quint16 port)
{
    m_pop3.setPort(port);
    m_imap.setPort(port);
}

void DialogueCompte::setDelaiMaximal(int millisecondes)
{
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
    m_texteSansDialogue.clear();
    const auto protocole = ConnexionCompte::lireProtocole(compte.protocole);
    if (!protocole) {
        terminerSansDialogue(TexteProtocoleInconnu);
        return;
    }
    m_actif = *protocole == ConnexionCompte::Protocole::Imap ? static_cast<DialogueServeur *>(&m_imap)
                                                              : static_cast<DialogueServeur *>(&m_pop3);
    const auto connexion = ConnexionCompte::lire(compte);
    if (connexion && connexion->authentification == ConnexionCompte::Authentification::Bureau) {
        demarrerDuBureau(compte);
        return;
    }
    if (!m_trousseau || !compte.passe.isEmpty()) {
        m_actif->demarrer(compte);
        return;
    }
    m_demandePasse.lire(*m_trousseau, CleTrousseau(compte), [this, compte](const Trousseau::Reponse &reponse) {
        switch (reponse.etat) {
        case Trousseau::Etat::Reussi: {
            Compte avecPasse = compte;
            avecPasse.passe = reponse.secret;
            m_actif->demarrer(avecPasse);
            break;
        }
        case Trousseau::Etat::Absent:
            terminerSansDialogue(TextePasseAbsentDuTrousseau);
            break;
        case Trousseau::Etat::Inaccessible:
            terminerSansDialogue(TexteTrousseauInaccessible);
            break;
        }
    });
}

void DialogueCompte::demarrerDuBureau(const Compte &compte)
{
    m_identifiantsBureau.demander(compte.fournisseur, [this, compte](const IdentifiantsObtenus &obtenus) {
        if (obtenus.genre == IdentifiantsObtenus::Genre::Erreur) {
            terminerSansDialogue(obtenus.texteErreur);
        } else if (obtenus.genre == IdentifiantsObtenus::Genre::JetonAcces) {
            terminerSansDialogue(DialogueServeur::TexteReglageIncorrect);
        } else {
            Compte avecPasse = compte;
            avecPasse.passe = obtenus.secret;
            m_actif->demarrer(avecPasse);
        }
    });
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
