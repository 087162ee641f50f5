#pragma once

#include "auth/JetonsOAuth2.h"
#include "auth/SourceIdentifiants.h"

#include <memory>

struct Compte;
class Reglages;
class Trousseau;

// The one place that reads how an account signs in ("authentification") and where its secret is
// kept, and makes the source of its credentials: the password in the file or in the keyring, a
// token from its authorization, or the desktop's online accounts. Every check, the immediate
// mode's connections and the accounts page's test get their sources here.
class FabriqueIdentifiants
{
public:
    static const QString TexteAuthentificationInconnue;
    static const QString TexteAutorisationIndisponible;
    static const QString TexteCompteNonConnecte;
    // The line of an account whose server is not one of its provider's, which never gets the
    // provider's token.
    static QString texteServeurEtranger(const QString &serveur, const QString &fournisseur);

    // The keyring counts while the settings say the user keeps the secrets there; without a token
    // memory, accounts that sign in by authorization get no connection. `fournisseurs` gives a
    // provider's settings, with the servers its tokens may go to: none, no server may.
    FabriqueIdentifiants(const Reglages &reglages, Trousseau &trousseau, JetonsOAuth2 *jetons = nullptr,
                         JetonsOAuth2::ParametresDe fournisseurs = {});

    // Never null: an account that cannot sign in gets a source that says why, before anything is
    // asked of a keyring or a service.
    std::unique_ptr<SourceIdentifiants> creer(const Compte &compte) const;

private:
    // The account's secret as stored: the file's value, or the keyring's entry when the file has
    // none and the user keeps the secrets there.
    std::unique_ptr<SourceIdentifiants> secretEnregistre(const QString &valeurDuFichier, const QString &cle,
                                                         const QString &texteAbsent) const;
    Trousseau *trousseauUtilise() const;

    const Reglages &m_reglages;
    Trousseau &m_trousseau;
    JetonsOAuth2 *const m_jetons;
    const JetonsOAuth2::ParametresDe m_fournisseurs;
};
