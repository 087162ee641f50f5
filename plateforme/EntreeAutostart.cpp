/*
 * Builds the paths and text of freedesktop autostart entries; the system log-on entry writes
 * contenu to chemin and removes the file at chemin.
 */
#include "plateforme/EntreeAutostart.h"

#include <QDir>
#include <QStandardPaths>

namespace EntreeAutostart {

QString dossier()
{
    // writableLocation gives the user's configuration folder, $XDG_CONFIG_HOME or its default.
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
           + QStringLiteral("/autostart");
}

QString chemin(const QString &nom)
{
    // The file name is the entry name in lower case, so "Vigipost" and "vigipost" share one file.
    return dossier() + QLatin1Char('/') + nom.toLower() + QStringLiteral(".desktop");
}

QString ligneExec(const QString &executable)
{
    // Inside quotes, ", `, $ and \ take a backslash; then the string escaping of the file
    // doubles every backslash, and "%" is doubled because it introduces field codes.
    QString argument;
    // Example: for the path a"b\c the first pass gives a\"b\\c, the doubling gives a\\"b\\\\c, and
    // the quoted result is "a\\"b\\\\c".
    for (QChar c : executable) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$')
            || c == QLatin1Char('\\'))
            argument += QLatin1Char('\\');
        argument += c;
    }
    argument.replace(QLatin1String("\\"), QLatin1String("\\\\"));
    // Done after the backslash pass, which never adds a "%": a folder named 100% gives 100%% in
    // Exec.
    argument.replace(QLatin1String("%"), QLatin1String("%%"));
    return QLatin1Char('"') + argument + QLatin1Char('"');
}

QString contenu(const QString &nom, const QString &executable)
{
    // Name takes the entry name as given; Exec takes the quoted and escaped path from ligneExec.
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Comment=Vous avertit des e-mails reçus\n"
                          "Exec=%2\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(nom, ligneExec(executable));
}

}
