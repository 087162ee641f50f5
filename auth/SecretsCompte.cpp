#include "auth/SecretsCompte.h"

#include "auth/JetonsOAuth2.h"
#include "store/CleTrousseau.h"
#include "store/Reglages.h"
#include "store/Trousseau.h"

namespace {

const QString FinDeLigne = QStringLiteral("\r\n");
const QString MotDePasse = QStringLiteral("Le mot de passe");
const QString AncienJeton = QStringLiteral("L'ancien jeton d'autorisation");

bool autorise(const Compte &compte)
{
    return ConnexionCompte::lireAuthentification(compte.authentification) == ConnexionCompte::Authentification::OAuth2;
}

}

SecretsCompte::SecretsCompte(Reglages &reglages, Trousseau &trousseau, JetonsOAuth2 *jetons, QObject *parent)
    : QObject(parent)
    , m_reglages(reglages)
    , m_trousseau(trousseau)
    , m_jetons(jetons)
{
}

bool SecretsCompte::trousseauActif() const
{
    return m_reglages.estActif(CleReglage::Trousseau);
}

Trousseau *SecretsCompte::trousseauUtilise() const
{
    return trousseauActif() ? &m_trousseau : nullptr;
}

void SecretsCompte::rangerPasse(const Compte &compte, const QString &operation,
                                std::function<void(const PasseRange &)> suite)
{
    m_demande.ecrire(m_trousseau, CleTrousseau(compte), compte.passe,
                     [compte, operation, suite](const Trousseau::Reponse &reponse) {
        if (reponse.etat != Trousseau::Etat::Reussi) {
            suite({std::nullopt, QStringLiteral("Impossible ") + operation + QStringLiteral(" le compte <") + compte.nom
                                     + QStringLiteral(">.") + FinDeLigne
                                     + QStringLiteral("Le trousseau du bureau n'a pas pu garder son mot de passe (")
                                     + reponse.detail + QStringLiteral(").")});
            return;
        }
        Compte sansPasse = compte;
        sansPasse.passe.clear();
        suite({sansPasse, QString()});
    });
}

QString SecretsCompte::jetonAGarder(const Compte &compte, const QString &approbation) const
{
    return m_jetons ? m_jetons->rafraichissementActuel(compte, approbation) : approbation;
}

QString SecretsCompte::jetonDuFichier(const QString &jeton) const
{
    return trousseauActif() ? QString() : jeton;
}

void SecretsCompte::garderJeton(const Compte &compte, const QString &jeton)
{
    if (!trousseauActif() || jeton.isEmpty())
        return;
    m_trousseau.ecrire(CleJetonTrousseau(compte), jeton, this, [this, nom = compte.nom](const Trousseau::Reponse &reponse) {
        if (reponse.etat != Trousseau::Etat::Reussi)
            Q_EMIT nonGarde(QStringLiteral("Le trousseau du bureau n'a pas pu garder l'autorisation du compte <") + nom
                            + QStringLiteral("> (") + reponse.detail
                            + QStringLiteral(") : appuyez à nouveau sur Se connecter…"));
    });
}

void SecretsCompte::suivreModification(const Compte &ancien, const Compte &nouveau,
                                       ConnexionCompte::Authentification facon, bool nouvelleApprobation)
{
    using Authentification = ConnexionCompte::Authentification;
    if (!trousseauActif())
        return;
    // Another server or user: the password now lives under another key. An account signed in by
    // authorization or by the desktop keeps none at all.
    if (ancien.passe.isEmpty() && (CleTrousseau(ancien) != CleTrousseau(nouveau) || facon != Authentification::Passe))
        effacer(ancien, CleTrousseau(ancien), MotDePasse);
    if (!ancien.jeton.isEmpty() || !autorise(ancien))
        return;
    const bool autreCle = CleJetonTrousseau(ancien) != CleJetonTrousseau(nouveau);
    const bool parAutorisation = facon == Authentification::OAuth2;
    // Without a new approval, the one kept follows the account to its new key.
    if (parAutorisation && !nouvelleApprobation) {
        if (autreCle)
            deplacerJeton(ancien, nouveau);
        return;
    }
    // A new approval under another key, or no authorization any more: the old token serves nothing.
    if (!parAutorisation || autreCle)
        effacer(ancien, CleJetonTrousseau(ancien), AncienJeton);
}

void SecretsCompte::effacerCompte(const Compte &supprime)
{
    if (!trousseauActif())
        return;
    effacer(supprime, CleTrousseau(supprime), MotDePasse);
    // An approval goes with its account: the refresh token is a secret like the password.
    if (autorise(supprime))
        effacer(supprime, CleJetonTrousseau(supprime), QStringLiteral("Le jeton d'autorisation"));
}

void SecretsCompte::effacer(const Compte &compte, const QString &cle, const QString &secret)
{
    m_trousseau.effacer(cle, this, [this, nom = compte.nom, secret](const Trousseau::Reponse &reponse) {
        if (reponse.etat == Trousseau::Etat::Inaccessible)
            Q_EMIT nonEfface(secret + QStringLiteral(" du compte <") + nom
                             + QStringLiteral("> n'a pas pu être effacé du trousseau (") + reponse.detail
                             + QStringLiteral(")."));
    });
}

void SecretsCompte::deplacerJeton(const Compte &ancien, const Compte &nouveau)
{
    const auto echec = [this, nom = nouveau.nom](const QString &detail) {
        Q_EMIT nonGarde(QStringLiteral("L'autorisation du compte <") + nom
                        + QStringLiteral("> n'a pas pu suivre le compte dans le trousseau (") + detail
                        + QStringLiteral(") : appuyez à nouveau sur Se connecter…"));
    };
    const auto recopier = [this, ancien, nouveau, echec](const Trousseau::Reponse &lu) {
        if (lu.etat == Trousseau::Etat::Absent)
            return;
        if (lu.etat != Trousseau::Etat::Reussi) {
            echec(lu.detail);
            return;
        }
        m_trousseau.ecrire(CleJetonTrousseau(nouveau), lu.secret, this,
                           [this, ancien, echec](const Trousseau::Reponse &ecrit) {
            if (ecrit.etat == Trousseau::Etat::Reussi)
                effacer(ancien, CleJetonTrousseau(ancien), AncienJeton);
            else
                echec(ecrit.detail);
        });
    };
    m_trousseau.lire(CleJetonTrousseau(ancien), this, recopier);
}
