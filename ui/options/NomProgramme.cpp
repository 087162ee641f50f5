#include "ui/options/NomProgramme.h"

#include <QFileInfo>

QString nomProgrammePropose(const QString &chemin)
{
    const QFileInfo fichier(chemin);
    const QString sansExtension = fichier.completeBaseName().trimmed();
    // A name that is all extension (".mailrc") keeps it rather than proposing nothing.
    return sansExtension.isEmpty() ? fichier.fileName().trimmed() : sansExtension;
}
