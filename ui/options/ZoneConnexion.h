#pragma once

#include "store/ConnexionCompte.h"
#include "store/FichierComptes.h"

#include <QObject>
#include <QString>
#include <optional>

class ConnexionParAutorisation;
class ConnexionParBureau;
class ConnexionParPasse;
struct Fournisseur;
class QLineEdit;
class QWidget;
class SecretsCompte;
class Services;
class ZoneServeur;

// The accounts page's sign-in zone: the way the account being edited signs in, with one small
// widget for each way (its password, an authorization at its provider, an account of the
// desktop's online accounts). It moves from one way to the other as the list, a search or the
// desktop's accounts say, and gives the page what the account's record and a test need of it.
class ZoneConnexion : public QObject
{
    Q_OBJECT

public:
    // Placed on `page` on the password's row and the line under it. A desktop's account lasts
    // while the server box of `serveur` and `txtUtilisateur` name its server and user.
    ZoneConnexion(Services &services, const SecretsCompte &secrets, const ZoneServeur &serveur,
                  const QLineEdit *txtUtilisateur, QWidget *page);

    // Shows the way the saved account signs in; none: a new account, by password.
    void afficher(const std::optional<Compte> &enregistre);
    // The account signs in by authorization at this provider; none goes back to the password
    // (a desktop's account shown is left to the boxes).
    void passerEnAutorisation(const std::optional<Fournisseur> &fournisseur);
    // The account of the desktop's online accounts `identifiant`, for the server and user shown.
    void suivreCompteBureau(const QString &identifiant);
    // The server box now holds `serveur`, the boxes showing the saved account `enregistre` (none
    // for a new one): what was saved or approved for another server is not offered to this one.
    void serveurEdite(const std::optional<Compte> &enregistre, const QString &serveur);

    ConnexionCompte::Authentification facon() const;
    // The id of the authorization's provider or of the desktop's account; empty for a password.
    QString fournisseur() const;
    // No password serves the account: it signs in by authorization or by the desktop.
    bool sansMotDePasse() const { return facon() != ConnexionCompte::Authentification::Passe; }
    // Gives `compte`, as the boxes hold it, what its test signs in with: no password when the
    // keyring is to give it at the test's own time, the refresh token of an authorization. False
    // when it cannot be tested yet, which is said to the user.
    bool preparerEssai(Compte &compte, const std::optional<Compte> &enregistre);

    ConnexionParPasse *passe;
    ConnexionParAutorisation *autorisation;
    ConnexionParBureau *bureau;

Q_SIGNALS:
    // The way shown changed, and with it whether the account needs a password.
    void faconChangee();
};
