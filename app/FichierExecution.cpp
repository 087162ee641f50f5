#include "app/FichierExecution.h"

#include <QDir>
#include <QStandardPaths>

QString FichierExecution(const QString &extension)
{
    QString dossier = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dossier.isEmpty())
        dossier = QDir::tempPath();
    return dossier + QStringLiteral("/vigipost-") + qEnvironmentVariable("USER", QStringLiteral("utilisateur"))
           + extension;
}
