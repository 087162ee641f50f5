#include "check/DialogueCompte.h"

#include "store/FichierComptes.h"

const QString DialogueCompte::TexteProtocoleInconnu = QStringLiteral(" [ERREUR: protocole inconnu]");

DialogueCompte::DialogueCompte(QObject *parent)
    : QObject(parent)
{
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
    const auto protocole = ConnexionCompte::lireProtocole(compte.protocole);
    if (!protocole) {
        m_actif = nullptr;
        Q_EMIT termine();
        return;
    }
    m_actif = *protocole == ConnexionCompte::Protocole::Imap ? static_cast<DialogueServeur *>(&m_imap)
                                                              : static_cast<DialogueServeur *>(&m_pop3);
    m_actif->demarrer(compte);
}

QString DialogueCompte::TexteResultat() const
{
    return m_actif ? m_actif->TexteResultat() : TexteProtocoleInconnu;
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
