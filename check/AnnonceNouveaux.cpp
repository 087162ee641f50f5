#include "check/AnnonceNouveaux.h"

#include "check/ResultatCompte.h"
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

QString AnnonceNouveaux::resultat(const Compte &compte, const ResultatCompte &resultat)
{
    const QString &texte = resultat.texte;
    const QString cle = cleDeLaBoite(compte);
    const QString erreur = resultat.compteLu() ? QString() : texte;
    const auto precedente = m_dernieresErreurs.constFind(cle);
    if (precedente != m_dernieresErreurs.cend() && !erreur.isEmpty() && *precedente != erreur)
        m_changement = true;
    m_dernieresErreurs.insert(cle, erreur);
    if (!resultat.compteLu())
        return texte;

    const qint32 nouveaux = m_suivi.nouveaux(cle, resultat.nombre, resultat.etat);
    m_nouveaux = m_nouveaux || nouveaux > 0;
    return resultat.texteAvecNouveaux(nouveaux);
}

qint32 AnnonceNouveaux::nouveauxImmediats(const Compte &compte, const ResultatCompte &resultat)
{
    const QString cle = cleDeLaBoite(compte);
    m_dernieresErreurs.insert(cle, QString());
    const qint32 nouveaux = m_suivi.nouveaux(cle, resultat.nombre, resultat.etat);
    m_suivi.enregistrer();
    return nouveaux;
}

void AnnonceNouveaux::finCycle(const QList<Compte> &comptes)
{
    QSet<QString> cles;
    for (const Compte &compte : comptes)
        cles.insert(cleDeLaBoite(compte));
    m_suivi.garderSeulement(cles);
    m_suivi.enregistrer();
}
