#include "ui/options/ZoneConnexion.h"

#include "discover/Fournisseurs.h"
#include "ui/options/ConnexionParAutorisation.h"
#include "ui/options/ConnexionParBureau.h"
#include "ui/options/ConnexionParPasse.h"
#include "ui/options/ZoneServeur.h"

#include <QLineEdit>

using Authentification = ConnexionCompte::Authentification;

ZoneConnexion::ZoneConnexion(Services &services, const SecretsCompte &secrets, const ZoneServeur &serveur,
                             const QLineEdit *txtUtilisateur, QWidget *page)
    : QObject(page)
    , passe(new ConnexionParPasse(secrets, page))
    , autorisation(new ConnexionParAutorisation(services, secrets, serveur, page))
    , bureau(new ConnexionParBureau(passe->txtPasse, serveur.txtServeur, txtUtilisateur, this))
{
    connect(bureau, &ConnexionParBureau::change, this, &ZoneConnexion::faconChangee);
}

void ZoneConnexion::afficher(const std::optional<Compte> &enregistre)
{
    passe->abandonner();
    if (!enregistre) {
        passerEnAutorisation(std::nullopt);
        bureau->quitter();
        return;
    }
    const auto facon = ConnexionCompte::lireAuthentification(enregistre->authentification);
    if (facon == Authentification::Bureau) {
        suivreCompteBureau(enregistre->fournisseur);
        return;
    }
    bureau->quitter();
    // An account signed in by authorization has no password, in the file or the keyring.
    if (facon != Authentification::OAuth2)
        passe->afficherEnregistre(*enregistre);
    passerEnAutorisation(autorisation->fournisseurDe(*enregistre));
}

void ZoneConnexion::passerEnAutorisation(const std::optional<Fournisseur> &fournisseur)
{
    autorisation->choisir(fournisseur);
    const bool active = autorisation->active();
    if (active) {
        bureau->quitter();
        passe->oublier();
    }
    passe->txtPasse->setEnabled(!active);
    Q_EMIT faconChangee();
}

void ZoneConnexion::suivreCompteBureau(const QString &identifiant)
{
    passerEnAutorisation(std::nullopt);
    passe->oublier();
    bureau->suivre(identifiant);
}

void ZoneConnexion::serveurEdite(const std::optional<Compte> &enregistre, const QString &serveur)
{
    if (enregistre)
        passe->serveurEdite(*enregistre, serveur);
    autorisation->serveurEdite(serveur);
}

Authentification ZoneConnexion::facon() const
{
    if (bureau->actif())
        return Authentification::Bureau;
    return autorisation->active() ? Authentification::OAuth2 : Authentification::Passe;
}

QString ZoneConnexion::fournisseur() const
{
    return bureau->actif() ? bureau->identifiant() : autorisation->fournisseur();
}

bool ZoneConnexion::preparerEssai(Compte &compte, const std::optional<Compte> &enregistre)
{
    // The stored password is the keyring's to give, at the test's own time.
    if (enregistre && passe->duTrousseau(*enregistre, compte))
        compte.passe.clear();
    return !autorisation->active() || autorisation->preparerEssai(compte, enregistre);
}
