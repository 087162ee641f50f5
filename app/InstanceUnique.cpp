#include "app/InstanceUnique.h"

#include "app/DossierExecution.h"

#include <QDir>
#include <QFileInfo>
#include <QSysInfo>

namespace {

const QString DebutEchec =
    QStringLiteral("Le programme ne peut pas démarrer : le fichier qui l'empêche de tourner deux fois ");

}

InstanceUnique::InstanceUnique(const DossierExecution &dossier)
    : InstanceUnique(dossier.erreur.isEmpty() ? dossier.fichier(QStringLiteral(".lock")) : QString())
{
    m_erreurDossier = dossier.erreur;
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
    if (!m_erreurDossier.isEmpty())
        return false;
    return m_verrou.isLocked() || m_verrou.tryLock(0);
}

bool InstanceUnique::tenuParUneAutreInstance() const
{
    return m_erreurDossier.isEmpty() && m_verrou.error() == QLockFile::LockFailedError
           && defautDuVerrouTrouve().isEmpty();
}

QString InstanceUnique::defautDuVerrouTrouve() const
{
    const QFileInfo fichier(m_chemin);
    if (fichier.isDir())
        return QStringLiteral("Ce chemin est celui d'un dossier, pas d'un fichier.");
    if (!fichier.isFile() || fichier.isSymLink())
        return QStringLiteral("Ce chemin n'est pas celui d'un fichier ordinaire.");
    if (!FichierDeLUtilisateur(m_chemin))
        return QStringLiteral("Ce fichier appartient à un autre utilisateur.");
    qint64 pid = 0;
    QString machine;
    QString programme;
    if (!m_verrou.getLockInfo(&pid, &machine, &programme))
        return QStringLiteral("Ce fichier est illisible ou n'a pas la forme attendue.");
    if (!machine.isEmpty() && machine != QSysInfo::machineHostName())
        return QStringLiteral("Ce fichier a été posé depuis une autre machine (%1).").arg(machine);
    if (!ProcessusDeLUtilisateur(pid))
        return QStringLiteral("Le processus %1 qui l'a posé appartient à un autre utilisateur.").arg(pid);
    return QString();
}

QString InstanceUnique::texteEchec() const
{
    if (!m_erreurDossier.isEmpty())
        return DebutEchec + QStringLiteral("n'a pas pu être créé dans le dossier:\r\n") + m_erreurDossier;
    if (m_verrou.error() == QLockFile::LockFailedError)
        return DebutEchec + QStringLiteral("n'est pas utilisable:\r\n") + QDir::toNativeSeparators(m_chemin)
               + QStringLiteral("\r\n") + defautDuVerrouTrouve();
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
    return DebutEchec + QStringLiteral("n'a pas pu être créé dans le dossier:\r\n")
           + QDir::toNativeSeparators(dossier.filePath()) + QStringLiteral("\r\n") + cause;
}
