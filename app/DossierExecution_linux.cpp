#include "app/DossierExecution.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <cerrno>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr mode_t DroitsPrives = S_IRWXU;

// Under the cache folder: kept across sessions like the runtime folder is not, but never shared.
QString dossierDeSecours()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)
           + QStringLiteral("/vigipost-execution");
}

DossierExecution echec(const QString &dossier, const QString &cause)
{
    return {QString(), QDir::toNativeSeparators(dossier) + QStringLiteral("\r\n") + cause};
}

}

DossierExecution DossierExecution::verifier(const QString &dossier)
{
    // Without a trailing separator, which would make lstat follow a link.
    const QString chemin = QDir::cleanPath(dossier);
    struct stat etat {};
    // The entry itself: a symbolic link could be turned to another folder after this check.
    if (::lstat(QFile::encodeName(chemin).constData(), &etat) != 0)
        return echec(dossier, errno == ENOENT ? QStringLiteral("Ce dossier n'existe pas.")
                                              : QStringLiteral("Ce dossier n'est pas accessible."));
    if (S_ISLNK(etat.st_mode))
        return echec(dossier, QStringLiteral("Ce chemin est un lien symbolique, pas un dossier."));
    if (!S_ISDIR(etat.st_mode))
        return echec(dossier, QStringLiteral("Ce chemin n'est pas celui d'un dossier."));
    if (etat.st_uid != ::geteuid())
        return echec(dossier, QStringLiteral("Ce dossier appartient à un autre utilisateur."));
    const mode_t droits = etat.st_mode & (S_IRWXU | S_IRWXG | S_IRWXO);
    const QString octal = QStringLiteral("%1").arg(droits, 3, 8, QLatin1Char('0'));
    if (droits & (S_IRWXG | S_IRWXO))
        return echec(dossier,
                     QStringLiteral("Ce dossier est ouvert à d'autres utilisateurs (droits %1 au lieu de 700).").arg(octal));
    if (droits != DroitsPrives)
        return echec(dossier, QStringLiteral("Ce dossier n'est pas entièrement accessible à son propriétaire "
                                             "(droits %1 au lieu de 700).")
                                  .arg(octal));
    // Whoever may write in the folder above could put another folder in this one's place. The
    // system's own (/run/user) serves as well as the user's.
    struct stat parent {};
    if (::stat(QFile::encodeName(QFileInfo(chemin).path()).constData(), &parent) != 0)
        return echec(dossier, QStringLiteral("Le dossier qui le contient n'est pas accessible."));
    if (parent.st_uid != ::geteuid() && parent.st_uid != 0)
        return echec(dossier, QStringLiteral("Le dossier qui le contient appartient à un autre utilisateur."));
    if (parent.st_mode & (S_IWGRP | S_IWOTH))
        return echec(dossier, QStringLiteral("Le dossier qui le contient est modifiable par d'autres utilisateurs "
                                             "(droits %1).")
                                  .arg(parent.st_mode & 07777, 3, 8, QLatin1Char('0')));
    return {dossier, QString()};
}

DossierExecution DossierExecution::choisir(Creation creation)
{
    const QString execution = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!execution.isEmpty()) {
        const DossierExecution dossier = verifier(execution);
        if (dossier.erreur.isEmpty())
            return dossier;
    }
    const QString secours = dossierDeSecours();
    if (creation == Creation::Oui && !QFile::exists(secours) && QDir().mkpath(QFileInfo(secours).path()))
        ::mkdir(QFile::encodeName(secours).constData(), DroitsPrives);
    return verifier(secours);
}

QString DossierExecution::fichier(const QString &extension) const
{
    return chemin + QStringLiteral("/vigipost-") + QString::number(::geteuid()) + extension;
}

bool FichierDeLUtilisateur(const QString &chemin)
{
    struct stat etat {};
    return ::lstat(QFile::encodeName(chemin).constData(), &etat) == 0 && etat.st_uid == ::geteuid();
}

bool ProcessusDeLUtilisateur(qint64 pid)
{
    return pid > 0 && ::kill(pid_t(pid), 0) == 0;
}
