#include "check/AnnonceNouveaux.h"

#include "check/DialogueCompte.h"
#include "store/ConnexionCompte.h"
#include "store/FichierComptes.h"

namespace {

QString cleDeLaBoite(const Compte &compte)
{
    const auto connexion = ConnexionCompte::lire(compte);
    if (!connexion)
        return SuiviNouveaux::cle(compte.protocole, compte.serveur, 0, compte.utilisateur);
    return SuiviNouveaux::cle(ConnexionCompte::texteProtocole(connexion->protocole), connexion->hote, connexion->port,
                              compte.utilisateur);
}

}

AnnonceNouveaux::AnnonceNouveaux(const QString &cheminEtat)
    : m_suivi(cheminEtat)
{
}

void AnnonceNouveaux::debutCycle()
{
    m_nouveaux = false;
    m_changement = false;
}

QString AnnonceNouveaux::resultat(const Compte &compte, const DialogueCompte &dialogue)
{
    const QString texte = dialogue.TexteResultat();
    const QString cle = cleDeLaBoite(compte);
    const QString erreur = dialogue.compteLu() ? QString() : texte;
    const auto precedente = m_dernieresErreurs.constFind(cle);
    if (precedente != m_dernieresErreurs.cend() && !erreur.isEmpty() && *precedente != erreur)
        m_changement = true;
    m_dernieresErreurs.insert(cle, erreur);
    if (!dialogue.compteLu())
        return texte;

    const qint32 nouveaux = m_suivi.nouveaux(cle, dialogue.nombreMessages(), dialogue.etatBoite());
    if (nouveaux == 0)
        return texte;
    m_nouveaux = true;
    // " [3 messages reçus]" becomes " [3 messages reçus, dont 1 nouveau]".
    return texte.chopped(1) + QStringLiteral(", dont ") + QString::number(nouveaux)
           + (nouveaux > 1 ? QStringLiteral(" nouveaux]") : QStringLiteral(" nouveau]"));
}

void AnnonceNouveaux::finCycle(const QList<Compte> &comptes)
{
    QSet<QString> cles;
    for (const Compte &compte : comptes)
        cles.insert(cleDeLaBoite(compte));
    m_suivi.garderSeulement(cles);
    m_suivi.enregistrer();
}
