#pragma once

#include <QString>

struct Compte;

// The key of an account's password in the keyring: its name, server and user, each kept whole
// ("\" and "|" escaped), so that two accounts never share an entry.
QString CleTrousseau(const Compte &compte);
