#pragma once

#include <QString>

// A file of the running instance (its lock, its action socket), such as "vigipost-jean.lock": in
// the user's runtime folder, which only he can enter, or in the temporary folder where the system
// gives none. The user's name keeps users apart in a shared temporary folder.
QString FichierExecution(const QString &extension);
