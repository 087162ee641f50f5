#include "check/DialogueCompte.h"

#include "auth/FabriqueIdentifiants.h"
#include "auth/SourceEnErreur.h"

const QString DialogueCompte::TexteProtocoleInconnu = QStringLiteral(" [ERREUR: protocole inconnu]");

DialogueCompte::DialogueCompte(const FabriqueIdentifiants &identifiants, QObject *parent)
    : QObject(parent)
    , m_identifiants(identifiants)
{
    m_session.setParent(this);
    for (DialogueServeur *dialogue : {static_cast<DialogueServeur *>(&m_pop3), static_cast<DialogueServeur *>(&m_imap)})
        // Children, so that their sockets are found among this dialogue's objects.
        dialogue->setParent(this);
    connect(&m_session, &SessionCompte::termine, this, &DialogueCompte::termine);
}

void DialogueCompte::setPort(quint16 port)
{
    m_pop3.setPort(port);
    m_imap.setPort(port);
}

void DialogueCompte::setDelaiMaximal(int millisecondes)
{
    m_session.setDelaiMaximal(millisecondes);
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
    m_pop3.interrompre();
    m_imap.interrompre();
    const auto protocole = ConnexionCompte::lireProtocole(compte.protocole);
    if (!protocole) {
        m_session.demarrer(compte, std::make_unique<SourceEnErreur>(TexteProtocoleInconnu, Identifiants::Echec::Reglage), m_pop3);
        return;
    }
    DialogueServeur &dialogue = *protocole == ConnexionCompte::Protocole::Imap ? static_cast<DialogueServeur &>(m_imap)
                                                                              : static_cast<DialogueServeur &>(m_pop3);
    m_session.demarrer(compte, m_identifiants.creer(compte), dialogue);
}

CertificatRefuse DialogueCompte::certificatRefuse() const
{
    const DialogueServeur *dialogue = m_session.dialogueParle();
    return dialogue ? dialogue->liaison().certificatRefuse() : CertificatRefuse();
}
