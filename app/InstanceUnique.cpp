#include "app/InstanceUnique.h"

#include "app/FichierExecution.h"

#include <QDir>
#include <QFileInfo>

InstanceUnique::InstanceUnique()
    : InstanceUnique(FichierExecution(QStringLiteral(".lock")))
{
}

InstanceUnique::InstanceUnique(const QString &cheminVerrou)
    : m_chemin(cheminVerrou)
    , m_verrou(cheminVerrou)
{
    // The program runs all day: an old lock is not a stale one; only a dead owner makes it so.
    m_verrou.setStaleLockTime(0);
}

bool InstanceUnique::acquerir()
{
    return m_verrou.isLocked() || m_verrou.tryLock(0);
}

bool InstanceUnique::tenuParUneAutreInstance() const
{
    return m_verrou.error() == QLockFile::LockFailedError;
}

QString InstanceUnique::texteEchec() const
{
    const QFileInfo dossier(QFileInfo(m_chemin).absolutePath());
    QString cause;
    if (!dossier.exists())
        cause = QStringLiteral("Ce dossier n'existe pas.");
    else if (!dossier.isDir())
        cause = QStringLiteral("Ce chemin n'est pas celui d'un dossier.");
    else if (m_verrou.error() == QLockFile::PermissionError || !dossier.isWritable())
        cause = QStringLiteral("Ce dossier n'est pas accessible en écriture.");
    else
        cause = QStringLiteral("Le système a refusé la création du fichier.");
    return QStringLiteral("Le programme ne peut pas démarrer : le fichier qui l'empêche de tourner deux fois "
                          "n'a pas pu être créé dans le dossier:\r\n")
           + QDir::toNativeSeparators(dossier.filePath()) + QStringLiteral("\r\n") + cause;
}
