#pragma once

#include <QString>
#include <memory>

class QSettings;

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

private:
    std::unique_ptr<QSettings> m_settings;
};
