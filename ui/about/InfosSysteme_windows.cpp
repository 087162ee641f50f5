#include "ui/about/InfosSysteme.h"

#include "plateforme/Services.h"

#include <QSettings>
#include <QVariant>

namespace {

// A text value of a key under HKEY_LOCAL_MACHINE. The key is opened for reading only: a
// standard user has no other right there. Nothing when the key or the value is missing, or
// when the value is not text.
std::optional<QString> GetKeyValue(const QString &KeyName, const QString &SubKeyRef)
{
    const QSettings cle(QStringLiteral("HKEY_LOCAL_MACHINE\\") + KeyName, QSettings::NativeFormat);
    const QVariant valeur = cle.value(SubKeyRef);
    if (valeur.typeId() != QMetaType::QString)
        return std::nullopt;
    return valeur.toString();
}

}

std::optional<QString> TrouverInfosSysteme()
{
    if (const auto chemin = GetKeyValue(QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO"),
                                        QStringLiteral("PATH")))
        return chemin;

    if (const auto dossier = GetKeyValue(
            QStringLiteral("SOFTWARE\\Microsoft\\Shared Tools Location"), QStringLiteral("MSINFO"))) {
        const QString chemin = *dossier + QStringLiteral("\\MSINFO32.EXE");
        if (Services::FichierExiste(chemin))
            return chemin;
    }
    return std::nullopt;
}
