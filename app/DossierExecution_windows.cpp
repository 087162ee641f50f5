#include "app/DossierExecution.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

// The user's local application data: his profile's access rights keep other accounts out, and
// local sockets are named pipes outside any folder.
DossierExecution DossierExecution::choisir(Creation creation)
{
    const QString dossier = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
                            + QStringLiteral("/vigipost-execution");
    if (creation == Creation::Oui)
        QDir().mkpath(dossier);
    return verifier(dossier);
}

DossierExecution DossierExecution::verifier(const QString &dossier)
{
    if (!QFileInfo(dossier).isDir())
        return {QString(), QDir::toNativeSeparators(dossier) + QStringLiteral("\r\nCe dossier n'existe pas.")};
    return {dossier, QString()};
}

QString DossierExecution::fichier(const QString &extension) const
{
    return chemin + QStringLiteral("/vigipost-") + qEnvironmentVariable("USERNAME") + extension;
}

bool FichierDeLUtilisateur(const QString &)
{
    return true;
}

bool ProcessusDeLUtilisateur(qint64)
{
    return true;
}
