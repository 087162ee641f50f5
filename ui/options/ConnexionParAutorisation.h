#pragma once

#include "auth/ParametresOAuth2.h"
#include "store/FichierComptes.h"

#include <QObject>
#include <QString>
#include <optional>

struct Fournisseur;
class QLabel;
class QPushButton;
class QWidget;
class SecretsCompte;
class Services;
class ZoneServeur;

// The sign-in by authorization on the accounts page: the « Se connecter… » button, which opens
// the window in which the user approves Vigipost at the provider, and the line under the password
// box that says where the approval stands. It holds the provider of the account being edited and
// the refresh token that an approval just gave, a secret that no control shows.
class ConnexionParAutorisation : public QObject
{
    Q_OBJECT

public:
    // The button is placed on `page` beside the password box, which it replaces where the provider
    // takes none, and the line under that box. The approval asks for the scopes of the protocol
    // chosen in `serveur`.
    ConnexionParAutorisation(Services &services, const SecretsCompte &secrets, const ZoneServeur &serveur,
                             QWidget *page);

    // The account signs in by authorization at this provider; the button serves a provider that
    // has authorization settings. None: the account does not sign in by authorization.
    void choisir(const std::optional<Fournisseur> &fournisseur);
    // The provider of a saved account's authorization, from the providers files; none when the
    // account signs in another way.
    std::optional<Fournisseur> fournisseurDe(const Compte &compte) const;
    bool active() const { return !m_fournisseur.isEmpty(); }
    // The provider's id; empty when the account does not sign in by authorization.
    const QString &fournisseur() const { return m_fournisseur; }
    // The refresh token of the approval just given; empty before one.
    const QString &jeton() const { return m_jeton; }
    // The server box now holds `serveur`: a server that is not one of the provider's drops the
    // approval just given, as it empties a saved password, and the line says so.
    void serveurEdite(const QString &serveur);
    // The server box names a server that is not one of the provider's: the account saved keeps
    // no approval, neither the one just given nor the one saved before.
    bool serveurEtranger() const;
    // Gives the test of `compte` the refresh token to sign in with: the approval just given,
    // otherwise the one kept for the saved account `enregistre` while the boxes still name it
    // (empty when the keyring holds it). Before any approval, says so and gives false.
    bool preparerEssai(Compte &compte, const std::optional<Compte> &enregistre);

    QPushButton *cmdConnecter;
    QLabel *lblAutorisation;

private:
    void cmdConnecter_Click();
    void approbationRecue(const QString &jeton);
    // The line under the password box, for the provider, the server box and the approval.
    void afficherEtat();
    std::optional<QString> jetonEssaye(const Compte &compte, const std::optional<Compte> &enregistre) const;

    Services &m_services;
    const SecretsCompte &m_secrets;
    const ZoneServeur &m_serveur;
    QWidget *m_page;
    // The provider's id and name, and its settings (none when the providers files no longer
    // have them).
    QString m_fournisseur;
    QString m_nomFournisseur;
    std::optional<ParametresOAuth2> m_parametres;
    QString m_jeton;
};
