#include "ui/mail/LancementMessagerie.h"

#include <QFileInfo>
#include <QStandardPaths>

// As process creation does: a bare name is looked up on the search path, and ".exe" is tried
// after a name given without an extension.
QString ResoudreProgramme(const QString &candidat)
{
    const QFileInfo fichier(candidat);
    if (!candidat.contains(u'\\') && !candidat.contains(u'/') && !candidat.contains(u':'))
        return QStandardPaths::findExecutable(candidat);
    if (fichier.isFile())
        return candidat;
    const QString avecExtension = candidat + QStringLiteral(".exe");
    return fichier.suffix().isEmpty() && QFileInfo(avecExtension).isFile() ? avecExtension : QString();
}
