#include "app/InstanceUnique.h"

#include <QDir>
#include <QStandardPaths>

namespace {

QString cheminParDefaut()
{
    QString dossier = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dossier.isEmpty())
        dossier = QDir::tempPath();
    return dossier + QStringLiteral("/vigipost-") + qEnvironmentVariable("USER", QStringLiteral("utilisateur"))
           + QStringLiteral(".lock");
}

}

InstanceUnique::InstanceUnique()
    : InstanceUnique(cheminParDefaut())
{
}

InstanceUnique::InstanceUnique(const QString &cheminVerrou)
    : m_verrou(cheminVerrou)
{
    // The program runs all day: an old lock is not a stale one; only a dead owner makes it so.
    m_verrou.setStaleLockTime(0);
}

bool InstanceUnique::acquerir()
{
    return m_verrou.isLocked() || m_verrou.tryLock(0);
}
