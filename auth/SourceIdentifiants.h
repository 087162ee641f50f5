#pragma once

#include "auth/Identifiants.h"

#include <QObject>
#include <QString>
#include <functional>

// Where one account's credentials come from: the account file, the keyring, an authorization's
// token memory or the desktop's online accounts. A dialogue holds this interface only and never
// knows which one it has. One source serves one account for one check or one connection.
class SourceIdentifiants : public QObject
{
    Q_OBJECT

public:
    using Suite = std::function<void(const Identifiants &)>;

    using QObject::QObject;

    // What to send now, within `delaiMs` milliseconds; `suite` gets it once, from inside this
    // call or later. `renouveler`: the server refused the last token, a new one is wanted. A
    // question under way is dropped first.
    virtual void demander(bool renouveler, int delaiMs, Suite suite) = 0;
    // The answer under way reaches nobody.
    virtual void abandonner() = 0;
    // A token the server refused may be replaced by a fresher one, once.
    virtual bool renouvelable() const { return false; }
    // The account's line when its time limit passes while this source is still being asked,
    // naming the service that kept it waiting.
    virtual QString texteDelaiDepasse() const = 0;
};
