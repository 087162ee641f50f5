#include "check/DialogueImmediat.h"

#include <utility>

namespace {

bool offreIdle(const QByteArray &capacites)
{
    const QList<QByteArray> mots = capacites.toUpper().split(' ');
    return mots.contains("IDLE");
}

}

DialogueImmediat::DialogueImmediat(QObject *parent)
    : DialogueImap(parent)
{
}

void DialogueImmediat::connecte()
{
    envoyer("CAPABILITY", Etape::Capacites);
}

void DialogueImmediat::relire()
{
    if (m_etape == Etape::Veille)
        finirLaVeille();
    else if (m_etape == Etape::Attente)
        m_relireDesLaVeille = true;
    else if (m_etape == Etape::Repos)
        lireLeNombre();
}

void DialogueImmediat::reponseALaCommande(const QByteArray &reponse)
{
    if (commencePar(reponse, "CAPABILITY ")) {
        m_idleOffert = offreIdle(reponse);
    } else if (commencePar(reponse, "STATUS ")) {
        if (const auto statut = statutDeLaBoite(reponse))
            m_statut = statut;
    } else if (changeLaBoite(reponse)) {
        if (m_etape == Etape::Veille)
            Q_EMIT lectureDemandee();
        else if (m_etape == Etape::Statut || m_etape == Etape::Attente)
            m_changementSignale = true;
    }
}

// "3 EXISTS", "2 EXPUNGE", "1 FETCH (FLAGS (\Seen))": the inbox changed. An EXISTS of the size
// already known says nothing (some servers repeat it after every IDLE begun), nor does RECENT,
// which comes with EXISTS. The size follows each EXISTS and EXPUNGE.
bool DialogueImmediat::changeLaBoite(const QByteArray &reponse)
{
    const QList<QByteArray> mots = reponse.split(' ');
    if (mots.size() < 2)
        return false;
    bool lisible = false;
    const quint32 nombre = mots.at(0).toUInt(&lisible);
    if (!lisible)
        return false;
    const QByteArray genre = mots.at(1).toUpper();
    if (genre == "EXISTS") {
        const bool change = m_nombreConnu != nombre;
        m_nombreConnu = nombre;
        return change;
    }
    if (genre == "EXPUNGE" && m_nombreConnu > 0u)
        --*m_nombreConnu;
    return genre == "EXPUNGE" || genre == "FETCH";
}

void DialogueImmediat::commandeTerminee(bool acceptee)
{
    switch (m_etape) {
    case Etape::Capacites:
        if (acceptee && m_idleOffert)
            envoyer("EXAMINE INBOX", Etape::Examen);
        else
            abandonner();
        break;
    case Etape::Examen:
        if (acceptee)
            lireLeNombre();
        else
            terminer(QStringLiteral(" [ERREUR: boîte de réception illisible]"));
        break;
    case Etape::Statut:
        if (!acceptee)
            terminer(QStringLiteral(" [ERREUR: boîte de réception illisible]"));
        else if (!m_statut)
            terminer(QStringLiteral(" [ERREUR: nombre de messages illisible]"));
        else
            annoncerLeNombre();
        break;
    case Etape::Attente:
        // A refused IDLE: the server offered it, yet this account stays with the periodic checks.
        if (!acceptee)
            abandonner();
        break;
    case Etape::Veille:
        // IDLE ended by the server itself: the count is to be read again, when the owner says.
        m_etape = Etape::Repos;
        Q_EMIT lectureDemandee();
        break;
    case Etape::Fin:
        // IDLE over at our request: the count is read anew.
        lireLeNombre();
        break;
    case Etape::Repos:
        break;
    case Etape::Deconnexion:
        terminer(QString());
        break;
    }
}

// The count read goes to the owner; then IDLE starts, unless the inbox changed during the read:
// another read is asked for first.
void DialogueImmediat::annoncerLeNombre()
{
    const bool change = m_statut != m_statutPrecedent;
    m_statutPrecedent = m_statut;
    Q_EMIT nombreLu(m_statut->nonLus, EtatBoite{{}, m_statut->validiteEtSuivant}, change);
    // The owner may have given the connection up on hearing it.
    if (!m_liaison.ouverte())
        return;
    if (std::exchange(m_changementSignale, false)) {
        m_etape = Etape::Repos;
        Q_EMIT lectureDemandee();
    } else {
        envoyer("IDLE", Etape::Attente);
    }
}

void DialogueImmediat::suiteDemandee()
{
    if (m_etape != Etape::Attente)
        return;
    m_etape = Etape::Veille;
    m_liaison.suspendreDelai();
    if (std::exchange(m_relireDesLaVeille, false)) {
        m_changementSignale = false;
        finirLaVeille();
        return;
    }
    Q_EMIT veilleCommencee();
    if (std::exchange(m_changementSignale, false))
        Q_EMIT lectureDemandee();
}

void DialogueImmediat::echecLiaison(const QString &texte)
{
    if (m_etape == Etape::Deconnexion)
        terminer(QString());
    else
        DialogueServeur::echecLiaison(texte);
}

void DialogueImmediat::envoyer(const QByteArray &commande, Etape etape)
{
    m_etape = etape;
    // Every answer is waited for under the limit, also after a wait for news that suspended it.
    m_liaison.relancerDelai();
    envoyerCommande(commande);
}

void DialogueImmediat::lireLeNombre()
{
    m_changementSignale = false;
    m_statut.reset();
    envoyer("STATUS INBOX (MESSAGES UNSEEN UIDNEXT UIDVALIDITY)", Etape::Statut);
}

void DialogueImmediat::finirLaVeille()
{
    m_etape = Etape::Fin;
    m_liaison.relancerDelai();
    m_liaison.envoyer("DONE");
}

void DialogueImmediat::abandonner()
{
    m_sansIdle = true;
    envoyer("LOGOUT", Etape::Deconnexion);
}
