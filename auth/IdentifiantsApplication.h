#pragma once

#include <QString>

// The client ids this build of the program was registered under, one per provider entry id (set
// at configuration time, empty by default); "" when it carries none for that provider.
QString identifiantApplication(const QString &idFournisseur);

// What the accounts page says when a provider has no client id for this installation.
QString texteSansIdentifiantApplication(const QString &nomFournisseur);
