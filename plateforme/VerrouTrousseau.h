#pragma once

#include <QObject>
#include <QString>
#include <functional>

// Whether the system's keyring holds the entry `cle` of `service` behind a lock. The keychain
// library cannot tell a locked entry from none: it reads nothing and removes nothing, and says
// "no entry" and "removed". Answers through `suite` while `contexte` lives. One implementation
// file per system.
void EntreeVerrouillee(const QString &service, const QString &cle, QObject *contexte,
                       std::function<void(bool verrouillee)> suite);
