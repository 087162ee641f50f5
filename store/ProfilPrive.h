#pragma once

#include <QString>
#include <QStringList>

// The private-profile (INI) text format, on decoded lines: sections "[nom]", keys "cle=valeur",
// comment lines beginning with ";". Section and key names match without regard to case nor to
// the blanks around them, and are written without those blanks; comment lines, blank lines and
// any key order are accepted and kept as they are.
namespace ProfilPrive {

// The value of a key, with surrounding blanks and one pair of enclosing double quotes removed;
// "" when the section or the key is missing.
QString lire(const QStringList &lignes, const QString &section, const QString &cle);

// Sets a key: replaces its line, or adds it at the end of its section, or adds the section at
// the end of the text. A value that would not read back as written is enclosed in quotes.
void ecrire(QStringList &lignes, const QString &section, const QString &cle, const QString &valeur);

// The section names, in the order of the text, each once.
QStringList sections(const QStringList &lignes);

// The text of a value as it is written after "=".
QString valeurEcrite(const QString &valeur);

}
