#include "check/DialogueImmediat.h"

namespace {

// "3 EXISTS", "2 EXPUNGE", "1 FETCH (FLAGS (\Seen))": the inbox changed. RECENT, which comes
// with EXISTS, says nothing more.
bool changementDeLaBoite(const QByteArray &reponse)
{
    const QList<QByteArray> mots = reponse.split(' ');
    if (mots.size() < 2)
        return false;
    bool nombre = false;
    mots.at(0).toUInt(&nombre);
    const QByteArray genre = mots.at(1).toUpper();
    return nombre && (genre == "EXISTS" || genre == "EXPUNGE" || genre == "FETCH");
}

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
        m_aRelire = true;
}

void DialogueImmediat::reponseALaCommande(const QByteArray &reponse)
{
    if (commencePar(reponse, "CAPABILITY ")) {
        m_idleOffert = offreIdle(reponse);
    } else if (commencePar(reponse, "STATUS ")) {
        if (const auto statut = statutDeLaBoite(reponse))
            m_statut = statut;
    } else if (changementDeLaBoite(reponse)) {
        if (m_etape == Etape::Veille)
            finirLaVeille();
        else if (m_etape == Etape::Statut || m_etape == Etape::Attente)
            m_aRelire = true;
    }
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
        if (!acceptee) {
            terminer(QStringLiteral(" [ERREUR: boîte de réception illisible]"));
        } else if (!m_statut) {
            terminer(QStringLiteral(" [ERREUR: nombre de messages illisible]"));
        } else if (m_aRelire) {
            lireLeNombre();
        } else {
            Q_EMIT nombreLu(m_statut->nonLus, EtatBoite{{}, m_statut->validiteEtSuivant});
            if (m_liaison.ouverte())
                envoyer("IDLE", Etape::Attente);
        }
        break;
    case Etape::Attente:
        // A refused IDLE: the server offered it, yet this account stays with the periodic checks.
        if (!acceptee)
            abandonner();
        break;
    case Etape::Veille:
    case Etape::Fin:
        // IDLE over, at our request or the server's own: the count is read anew.
        lireLeNombre();
        break;
    case Etape::Deconnexion:
        terminer(QString());
        break;
    }
}

void DialogueImmediat::suiteDemandee()
{
    if (m_etape != Etape::Attente)
        return;
    m_etape = Etape::Veille;
    m_liaison.suspendreDelai();
    if (m_aRelire) {
        finirLaVeille();
        return;
    }
    Q_EMIT veilleCommencee();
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
    m_aRelire = false;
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
