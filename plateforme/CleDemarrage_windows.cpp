/*
 * Keeps the log-on entry as a string value, named after the entry, under the current user's Run
 * key, through QSettings' native registry format.
 */
#include "plateforme/CleDemarrageSysteme.h"

#include <QDir>
#include <QSettings>

namespace {
const QString CleRun =
    QStringLiteral("HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Run");
}

bool CleDemarrageSysteme::EcrireCleDemarrage(const QString &nom, const QString &executable)
{
    QSettings run(CleRun, QSettings::NativeFormat);
    // Quoted: an unquoted path with blanks could start another program.
    run.setValue(nom, QLatin1Char('"') + QDir::toNativeSeparators(executable) + QLatin1Char('"'));
    // sync writes to the registry now, so that status tells whether the write succeeded.
    run.sync();
    return run.status() == QSettings::NoError;
}

bool CleDemarrageSysteme::SupprimerCleDemarrage(const QString &nom)
{
    QSettings run(CleRun, QSettings::NativeFormat);
    // The result rests only on the status after sync, so a value that was never there is not
    // treated apart.
    run.remove(nom);
    run.sync();
    return run.status() == QSettings::NoError;
}
