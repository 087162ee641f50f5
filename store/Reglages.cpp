/*
 * Keeps string settings under the group "parametres" of a QSettings store: the platform's native
 * per-user store, or an INI file given by path. On/off settings are stored as "1" and "0".
 */
#include "store/Reglages.h"

#include <QSettings>

namespace {
// The trailing slash makes each key a key inside the "parametres" group.
const QString Section = QStringLiteral("parametres/");
const QString Actif = QStringLiteral("1");
const QString Inactif = QStringLiteral("0");
}

Reglages::Reglages()
    : m_settings(std::make_unique<QSettings>(QSettings::NativeFormat, QSettings::UserScope,
                                             QStringLiteral("Vigipost"), QStringLiteral("Vigipost")))
{
}

Reglages::Reglages(const QString &fichier)
    : m_settings(std::make_unique<QSettings>(fichier, QSettings::IniFormat))
{
}

Reglages::~Reglages() = default;

QString Reglages::lire(const QString &cle) const
{
    return m_settings->value(Section + cle).toString();
}

bool Reglages::ecrire(const QString &cle, const QString &valeur)
{
    m_settings->setValue(Section + cle, valeur);
    // Written through at once: the caller reports success only when it is really stored.
    m_settings->sync();
    // sync() pushes the value to storage, so a failed write shows up here in status().
    return m_settings->status() == QSettings::NoError;
}

int Reglages::lireEntier(const QString &cle) const
{
    bool entier = false;
    const int valeur = lire(cle).trimmed().toInt(&entier);
    // "", "abc" or "1.5" all give 10; " 15 " gives 15.
    return entier ? valeur : 10;
}

bool Reglages::estActif(const QString &cle) const
{
    return lire(cle) == Actif;
}

bool Reglages::ecrireActif(const QString &cle, bool actif)
{
    return ecrire(cle, actif ? Actif : Inactif);
}
