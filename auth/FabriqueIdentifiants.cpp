#include "auth/FabriqueIdentifiants.h"

#include "auth/SourceBureau.h"
#include "auth/SourceEnErreur.h"
#include "auth/SourceFichier.h"
#include "auth/SourceJetonOAuth2.h"
#include "auth/SourceTrousseau.h"
#include "store/CleTrousseau.h"
#include "store/ConnexionCompte.h"
#include "store/FichierComptes.h"
#include "store/Reglages.h"

const QString FabriqueIdentifiants::TexteAuthentificationInconnue =
    QStringLiteral(" [ERREUR: authentification inconnue]");
const QString FabriqueIdentifiants::TexteAutorisationIndisponible =
    QStringLiteral(" [ERREUR: connexion par autorisation indisponible]");
const QString FabriqueIdentifiants::TexteCompteNonConnecte =
    QStringLiteral(" [ERREUR: compte pas encore connecté, utilisez « Se connecter… »]");

QString FabriqueIdentifiants::texteServeurEtranger(const QString &serveur, const QString &fournisseur)
{
    return QStringLiteral(" [ERREUR: le serveur ") + serveur + QStringLiteral(" n'est pas celui de ") + fournisseur
           + QStringLiteral("]");
}

FabriqueIdentifiants::FabriqueIdentifiants(const Reglages &reglages, Trousseau &trousseau, JetonsOAuth2 *jetons,
                                           JetonsOAuth2::ParametresDe fournisseurs)
    : m_reglages(reglages)
    , m_trousseau(trousseau)
    , m_jetons(jetons)
    , m_fournisseurs(std::move(fournisseurs))
{
}

std::unique_ptr<SourceIdentifiants> FabriqueIdentifiants::creer(const Compte &compte) const
{
    using Authentification = ConnexionCompte::Authentification;
    const auto authentification = ConnexionCompte::lireAuthentification(compte.authentification);
    if (!authentification)
        return std::make_unique<SourceEnErreur>(TexteAuthentificationInconnue, Identifiants::Echec::Reglage);
    if (*authentification == Authentification::Passe)
        return secretEnregistre(compte.passe, CleTrousseau(compte), SourceTrousseau::TextePasseAbsent);
    // Nothing is asked of a service for an account that could not use what it gives.
    if (!ConnexionCompte::lire(compte))
        return std::make_unique<SourceEnErreur>(ConnexionCompte::TexteReglageIncorrect, Identifiants::Echec::Reglage);
    if (*authentification == Authentification::Bureau)
        return std::make_unique<SourceBureau>(compte);
    if (!m_jetons)
        return std::make_unique<SourceEnErreur>(TexteAutorisationIndisponible, Identifiants::Echec::Reglage);
    // A provider's token opens the whole mailbox: it goes to that provider's servers only, and
    // nothing is asked for another one.
    const std::optional<ParametresOAuth2> fournisseur =
        m_fournisseurs ? m_fournisseurs(compte.fournisseur) : std::nullopt;
    if (!fournisseur)
        return std::make_unique<SourceEnErreur>(JetonsOAuth2::TexteFournisseurSansAutorisation,
                                                Identifiants::Echec::Reglage);
    if (!fournisseur->hoteAutorise(compte.serveur)) {
        const QString texte = texteServeurEtranger(compte.serveur.trimmed(), fournisseur->fournisseur);
        return std::make_unique<SourceEnErreur>(texte, Identifiants::Echec::Reglage);
    }
    Trousseau *trousseau = trousseauUtilise();
    if (!trousseau && compte.jeton.isEmpty())
        return std::make_unique<SourceEnErreur>(TexteCompteNonConnecte, Identifiants::Echec::ApprobationPerdue);
    return std::make_unique<SourceJetonOAuth2>(
        compte, secretEnregistre(compte.jeton, CleJetonTrousseau(compte), SourceTrousseau::TexteJetonAbsent),
        compte.jeton.isEmpty() ? trousseau : nullptr, *m_jetons);
}

std::unique_ptr<SourceIdentifiants> FabriqueIdentifiants::secretEnregistre(const QString &valeurDuFichier,
                                                                             const QString &cle,
                                                                             const QString &texteAbsent) const
{
    Trousseau *trousseau = trousseauUtilise();
    if (!trousseau || !valeurDuFichier.isEmpty())
        return std::make_unique<SourceFichier>(valeurDuFichier);
    return std::make_unique<SourceTrousseau>(*trousseau, cle, texteAbsent);
}

Trousseau *FabriqueIdentifiants::trousseauUtilise() const
{
    return m_reglages.estActif(CleReglage::Trousseau) ? &m_trousseau : nullptr;
}
