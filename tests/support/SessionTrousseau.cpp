#include "tests/support/SessionTrousseau.h"

#include <QCoreApplication>
#include <QProcess>

namespace SessionTrousseau {

namespace {

// Long enough for a keyring slow to answer, short enough for a hang to show.
constexpr int AttenteMs = 5000;

}

bool dedans()
{
    return !qEnvironmentVariableIsEmpty("VIGIPOST_TROUSSEAU_DOSSIER");
}

int relancerDedans(const QCoreApplication &application)
{
    QProcess dedans;
    dedans.setProcessChannelMode(QProcess::ForwardedChannels);
    dedans.start(QStringLiteral(VIGIPOST_SESSION_TROUSSEAU),
                 QStringList{QCoreApplication::applicationFilePath()} + application.arguments().mid(1));
    if (!dedans.waitForFinished(-1) || dedans.exitStatus() != QProcess::NormalExit) {
        qCritical("%s", qPrintable(dedans.errorString()));
        return 1;
    }
    return dedans.exitCode();
}

QString commande(const QStringList &arguments, QString *sortie)
{
    QProcess script;
    script.start(QStringLiteral(VIGIPOST_SESSION_TROUSSEAU), arguments);
    if (!script.waitForFinished(AttenteMs)) {
        script.kill();
        script.waitForFinished();
        return arguments.join(QLatin1Char(' ')) + QStringLiteral(" ne s'est pas terminé");
    }
    const QString sortieStandard = QString::fromLocal8Bit(script.readAllStandardOutput());
    if (sortie)
        *sortie = sortieStandard;
    if (script.exitStatus() == QProcess::NormalExit && script.exitCode() == 0)
        return {};
    return sortieStandard + QString::fromLocal8Bit(script.readAllStandardError())
           + QStringLiteral("(code %1)").arg(script.exitCode());
}

int nombreEntrees(const QString &cle)
{
    QString sortie;
    if (!commande({QStringLiteral("entrees"), cle}, &sortie).isEmpty())
        return -1;
    return int(sortie.count(QLatin1Char('\n')));
}

}
