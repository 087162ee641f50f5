#include "auth/TransfertTrousseau.h"

#include "store/Trousseau.h"
#include "store/CleTrousseau.h"
#include "store/ConnexionCompte.h"
#include "store/Reglages.h"

namespace {

QString raison(const Trousseau::Reponse &reponse)
{
    return reponse.detail.isEmpty() ? QString() : QStringLiteral(" (") + reponse.detail + QStringLiteral(")");
}

bool parAutorisation(const Compte &compte)
{
    return ConnexionCompte::lireAuthentification(compte.authentification) == ConnexionCompte::Authentification::OAuth2;
}

// The desktop's online accounts keep such an account's credentials: neither the file nor the
// keyring has anything of it to move.
bool duBureau(const Compte &compte)
{
    return ConnexionCompte::lireAuthentification(compte.authentification) == ConnexionCompte::Authentification::Bureau;
}

}

QString TransfertTrousseau::valeur(const Secret &secret)
{
    return secret.jeton ? secret.compte.jeton : secret.compte.passe;
}

QString TransfertTrousseau::cle(const Secret &secret)
{
    return secret.jeton ? CleJetonTrousseau(secret.compte) : CleTrousseau(secret.compte);
}

QString TransfertTrousseau::cleFichier(const Secret &secret)
{
    return secret.jeton ? CleCompte::Jeton : CleCompte::Passe;
}

QString TransfertTrousseau::nom(const Secret &secret)
{
    return (secret.jeton ? QStringLiteral("Le jeton d'autorisation du compte <")
                         : QStringLiteral("Le mot de passe du compte <"))
           + secret.compte.nom + QStringLiteral(">");
}

TransfertTrousseau::TransfertTrousseau(FichierComptes &comptes, Reglages &reglages, Trousseau &trousseau,
                                       QObject *parent)
    : QObject(parent)
    , m_comptes(comptes)
    , m_reglages(reglages)
    , m_trousseau(trousseau)
{
}

void TransfertTrousseau::versLeTrousseau()
{
    m_enCours = true;
    m_echecs.clear();
    m_remarques.clear();
    m_essayes = 0;
    m_places = 0;
    m_trousseauPrecedent = m_reglages.estActif(CleReglage::Trousseau);
    if (!m_reglages.ecrireActif(CleReglage::Trousseau, true)) {
        m_echecs.append(QStringLiteral("Les mots de passe restent dans le fichier des comptes : le réglage du "
                                       "trousseau ne peut pas être écrit."));
        finir();
        return;
    }
    const bool premier = !m_trousseauPrecedent;
    m_restants.clear();
    // An account that signs in by authorization has no password, only its refresh token, once
    // approved.
    for (const Compte &compte : m_comptes.comptes()) {
        if (duBureau(compte))
            continue;
        const bool autorisation = parAutorisation(compte);
        if (autorisation ? !compte.jeton.isEmpty() : premier || !compte.passe.isEmpty())
            m_restants.append(Secret{compte, autorisation});
    }
    placerSuivant();
}

void TransfertTrousseau::placerSuivant()
{
    if (m_restants.isEmpty()) {
        if (m_essayes > 0 && m_places == 0)
            m_reglages.ecrireActif(CleReglage::Trousseau, m_trousseauPrecedent);
        finir();
        return;
    }
    const Secret secret = m_restants.takeFirst();
    ++m_essayes;
    if (valeur(secret).isEmpty())
        garderEntreeExistante(secret.compte);
    else
        placer(secret);
}

void TransfertTrousseau::garderEntreeExistante(const Compte &compte)
{
    // The file holds no password: the keyring may hold the real one, put there before the setting
    // was lost or by hand. It is never written over with nothing.
    m_demande.lire(m_trousseau, CleTrousseau(compte), [this, compte](const Trousseau::Reponse &reponse) {
        switch (reponse.etat) {
        case Trousseau::Etat::Reussi:
            ++m_places;
            if (!reponse.secret.isEmpty())
                m_remarques.append(QStringLiteral("Le compte <") + compte.nom
                                   + QStringLiteral("> n'a pas de mot de passe dans le fichier des comptes : celui "
                                                    "que le trousseau garde pour lui est conservé."));
            placerSuivant();
            break;
        case Trousseau::Etat::Absent:
            placer(Secret{compte, false});
            break;
        case Trousseau::Etat::Inaccessible:
            m_echecs.append(QStringLiteral("Le trousseau n'a pas pu dire s'il garde un mot de passe pour le compte <")
                            + compte.nom + QStringLiteral(">") + raison(reponse)
                            + QStringLiteral(" : son entrée n'a pas été touchée."));
            placerSuivant();
            break;
        }
    });
}

void TransfertTrousseau::placer(const Secret &secret)
{
    m_demande.ecrire(m_trousseau, cle(secret), valeur(secret), [this, secret](const Trousseau::Reponse &reponse) {
        if (reponse.etat != Trousseau::Etat::Reussi) {
            m_echecs.append(nom(secret) + QStringLiteral(" n'a pas pu être placé dans le trousseau")
                            + raison(reponse) + QStringLiteral(" : il reste dans le fichier des comptes."));
        } else {
            ++m_places;
            if (!inchange(secret) || !m_comptes.EcrireIni(secret.compte.nom, cleFichier(secret), QString()))
                m_echecs.append(nom(secret)
                                + QStringLiteral(" est dans le trousseau mais n'a pas pu être retiré du fichier "
                                                 "des comptes."));
        }
        placerSuivant();
    });
}

void TransfertTrousseau::versLeFichier()
{
    m_enCours = true;
    m_echecs.clear();
    m_remarques.clear();
    m_resteDansLeTrousseau = false;
    m_aEffacer.clear();
    m_restants.clear();
    for (const Compte &compte : m_comptes.comptes()) {
        const Secret secret{compte, parAutorisation(compte)};
        if (valeur(secret).isEmpty() && !duBureau(compte))
            m_restants.append(secret);
    }
    ramenerSuivant();
}

void TransfertTrousseau::ramenerSuivant()
{
    if (m_restants.isEmpty()) {
        if (!m_resteDansLeTrousseau && !m_reglages.ecrireActif(CleReglage::Trousseau, false))
            m_echecs.append(QStringLiteral("Le réglage du trousseau ne peut pas être écrit : les mots de passe "
                                           "revenus dans le fichier des comptes y restent aussi."));
        effacerSuivant();
        return;
    }
    const Secret secret = m_restants.takeFirst();
    m_demande.lire(m_trousseau, cle(secret), [this, secret](const Trousseau::Reponse &reponse) {
        switch (reponse.etat) {
        case Trousseau::Etat::Reussi:
            if (inchange(secret) && m_comptes.EcrireIni(secret.compte.nom, cleFichier(secret), reponse.secret)) {
                m_aEffacer.append(secret);
            } else {
                m_resteDansLeTrousseau = true;
                m_echecs.append(nom(secret)
                                + QStringLiteral(" n'a pas pu être écrit dans le fichier des comptes : il reste "
                                                 "dans le trousseau."));
            }
            break;
        case Trousseau::Etat::Absent:
            // An account never approved has no refresh token anywhere: nothing is missing.
            if (!secret.jeton)
                m_echecs.append(QStringLiteral("Le compte <") + secret.compte.nom
                                + QStringLiteral("> n'a pas de mot de passe dans le trousseau : saisissez-le de "
                                                 "nouveau dans la page des comptes."));
            break;
        case Trousseau::Etat::Inaccessible:
            m_resteDansLeTrousseau = true;
            m_echecs.append(nom(secret) + QStringLiteral(" n'a pas pu être lu dans le trousseau")
                            + raison(reponse) + QStringLiteral(" : il y reste."));
            break;
        }
        ramenerSuivant();
    });
}

void TransfertTrousseau::effacerSuivant()
{
    if (m_aEffacer.isEmpty()) {
        finir();
        return;
    }
    const Secret secret = m_aEffacer.takeFirst();
    m_demande.effacer(m_trousseau, cle(secret), [this, secret](const Trousseau::Reponse &reponse) {
        if (reponse.etat == Trousseau::Etat::Inaccessible)
            m_echecs.append(nom(secret)
                            + QStringLiteral(" est revenu dans le fichier des comptes mais n'a pas pu être effacé "
                                             "du trousseau")
                            + raison(reponse) + QStringLiteral("."));
        effacerSuivant();
    });
}

void TransfertTrousseau::finir()
{
    m_enCours = false;
    Q_EMIT termine(m_echecs, m_remarques);
}

bool TransfertTrousseau::inchange(const Secret &secret) const
{
    const Compte actuel = m_comptes.compte(secret.compte.nom);
    return actuel.serveur == secret.compte.serveur && actuel.utilisateur == secret.compte.utilisateur
           && valeur(Secret{actuel, secret.jeton}) == valeur(secret);
}
