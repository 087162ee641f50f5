#include "tests/support/EspaceReseau.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

namespace EspaceReseau {

namespace {

const char *const Variable = "VIGIPOST_ESPACE_RESEAU";

}

bool dedans()
{
    return !qEnvironmentVariableIsEmpty(Variable);
}

int relancerDedans(const QCoreApplication &application, const QString &zone)
{
    QProcess dedans;
    dedans.setProcessChannelMode(QProcess::ForwardedChannels);
    dedans.start(QStringLiteral(VIGIPOST_SCRIPT_ESPACE_RESEAU),
                 QStringList{zone, QCoreApplication::applicationFilePath()} + application.arguments().mid(1));
    if (!dedans.waitForFinished(-1) || dedans.exitStatus() != QProcess::NormalExit) {
        qCritical("%s", qPrintable(dedans.errorString()));
        return 1;
    }
    return dedans.exitCode();
}

QString certificat(const QString &nom, const QStringList &noms, QString &erreur)
{
    const QDir tls(qEnvironmentVariable(Variable) + QStringLiteral("/tls"));
    QStringList sujets;
    for (const QString &hote : noms)
        sujets.append(QStringLiteral("DNS:") + hote);
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral(VIGIPOST_CERTIFICATS_TEST), {tls.path(), nom, sujets.join(QLatin1Char(','))});
    if (!script.waitForFinished(30000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
        erreur = QString::fromLocal8Bit(script.readAll()) + script.errorString();
        return {};
    }
    return tls.filePath(nom + QStringLiteral(".pem"));
}

}
