#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QWidget;
class Reglages;
class Services;

// Starting the user's own mail program: its command line, the captions that name it, and the
// start itself. No shell is involved.

inline const QString LibelleMessagerieParDefaut = QStringLiteral("Démarrer la messagerie...");

// The caption of the menu item: "Démarrer <nom>..." once a name is stored, else the default.
QString LibelleMessagerie(const Reglages &reglages);

// The stored path, then one blank and the stored arguments when there are any.
QString LigneCommandeMessagerie(const Reglages &reglages);

struct CommandeDecoupee
{
    QString programme;
    QStringList arguments;
};

// Gives the executable a candidate names, or "" when it names none.
using ResolutionProgramme = std::function<QString(const QString &candidat)>;

// Splits a command line the way the system's own start does: a path in quotes is the program;
// otherwise the program is the shortest blank-separated prefix that names an executable, so
// that an unquoted path holding blanks is found. The rest are the arguments, split into words
// with quotes respected. Nothing when no prefix names an executable.
std::optional<CommandeDecoupee> DecouperLigneCommande(const QString &ligneCommande,
                                                      const ResolutionProgramme &resoudre);

// The system's rule for a candidate program: a path to an executable file, or a bare name found
// on the search path. One implementation per system.
QString ResoudreProgramme(const QString &candidat);

// Starts the mail program from a command line, or says why it cannot. libelleMenu is the
// current caption of the menu item: while it is the default no program counts as chosen.
void DemarrerMessagerie(const Services &services, const QString &libelleMenu,
                        const QString &ligneCommande, QWidget *parent);
