#pragma once

#include "plateforme/ActionProgramme.h"

#include <QString>
#include <QStringList>
#include <optional>

// The command line: nothing (start the program), one action for the running instance, a search
// for an address's settings, or a request for the usage text. Anything else is refused with a
// reason.
struct LigneCommande
{
    std::optional<ActionProgramme> action;
    // The address after --rechercher, as typed.
    std::optional<QString> adresseRecherchee;
    bool aide = false;
    QString erreur; // empty when the line is understood

    // `arguments` as the application gives them, the program's name first.
    static LigneCommande analyser(const QStringList &arguments);
    static QString usage();
};
