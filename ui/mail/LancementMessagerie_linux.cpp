#include "ui/mail/LancementMessagerie.h"

#include <QFileInfo>
#include <QStandardPaths>

QString ResoudreProgramme(const QString &candidat)
{
    if (!candidat.contains(u'/'))
        return QStandardPaths::findExecutable(candidat);
    const QFileInfo fichier(candidat);
    return fichier.isFile() && fichier.isExecutable() ? candidat : QString();
}
