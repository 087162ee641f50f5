#pragma once

#include <QString>

// Freedesktop autostart entries: "<nom en minuscules>.desktop" in the user's autostart folder.
namespace EntreeAutostart {

// The user's autostart folder ($XDG_CONFIG_HOME/autostart).
QString dossier();
QString chemin(const QString &nom);
// The entry's text; the executable's path is quoted so that blanks or quotes in it never split
// it into another command.
QString contenu(const QString &nom, const QString &executable);
// The Exec value for a program path, quoted and escaped as desktop entries require.
QString ligneExec(const QString &executable);

}
