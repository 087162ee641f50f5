#pragma once

#include <QString>
#include <memory>

class QSettings;

// The keys of the settings, in the order in which the first start writes them.
namespace CleReglage {
inline const QString DateDebut = QStringLiteral("date de debut");
inline const QString DossierApplication = QStringLiteral("dossier application");
inline const QString CheminMessagerie = QStringLiteral("chemin messagerie");
inline const QString NomMessagerie = QStringLiteral("nom messagerie");
inline const QString LigneCommandeMessagerie = QStringLiteral("ligne commande messagerie");
inline const QString Son = QStringLiteral("son");
inline const QString TempsAffichage = QStringLiteral("temps affichage");
inline const QString TempsVerification = QStringLiteral("temps verification");
inline const QString Verification = QStringLiteral("verification");
inline const QString Demarrage = QStringLiteral("demarrage");
inline const QString AffichageZeroMessage = QStringLiteral("affichage zero message");
inline const QString ConnexionInactive = QStringLiteral("connexion inactive");
// "1": the window comes only when mail arrived or an account's state changed.
inline const QString NouveauxSeulement = QStringLiteral("nouveaux seulement");
// "1": the passwords live in the desktop's keyring; an account's non-empty "passe" still counts.
inline const QString Trousseau = QStringLiteral("trousseau");
// "1": each IMAP account whose server offers IDLE keeps a connection that hears new mail at once.
inline const QString Immediat = QStringLiteral("immediat");
}

// The per-user settings store: application "Vigipost", section "parametres".
// A missing key reads as ""; values come back exactly as written.
class Reglages
{
public:
    // The platform's native per-user store.
    Reglages();
    // An INI file of the tests' choosing.
    explicit Reglages(const QString &fichier);
    ~Reglages();

    QString lire(const QString &cle) const;
    // False when the store could not be written.
    bool ecrire(const QString &cle, const QString &valeur);

    // A time setting as a whole number; anything that is not one counts as 10.
    int lireEntier(const QString &cle) const;

    // A setting that is on or off: on only when stored as "1"; "0", a missing key or anything
    // else reads as off.
    bool estActif(const QString &cle) const;
    // Stores "1" or "0"; false when the store could not be written.
    bool ecrireActif(const QString &cle, bool actif);

private:
    std::unique_ptr<QSettings> m_settings;
};
