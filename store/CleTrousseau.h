#pragma once

#include <QString>

struct Compte;

// The key of an account's password in the keyring: its name, server and user, each kept whole
// ("\" and "|" escaped), so that two accounts never share an entry.
QString CleTrousseau(const Compte &compte);
// The key of the account's refresh token: the same three parts and a fourth of its own, which no
// password's key can have.
QString CleJetonTrousseau(const Compte &compte);
