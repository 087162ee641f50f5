#pragma once

#include "discover/ReglageTrouve.h"

#include <QString>

// What the accounts page and the command line say of a search's result.
namespace MessagesRecherche {

QString trouve(const QString &domaine, const ReglageTrouve &reglage);
QString rienTrouve(const QString &domaine);
QString oauth2Seulement();
// The question asked before a server outside the address's domain is used.
QString confirmerServeur(const QString &domaine, const ReglageTrouve &reglage);
// The page has set the account to sign in by authorization at this provider.
QString autorisationRequise(const QString &nomFournisseur);

}
