#pragma once

#include "discover/AdresseCourriel.h"
#include "discover/ReglageTrouve.h"

#include <QList>
#include <QObject>

// One place where an address's settings may be found (the known providers, the domain's own
// published settings, its DNS records, ...). The search asks each in turn; a source answers once,
// by `trouve` or `rienTrouve`, possibly before `chercher` returns, and sends no user name or
// password while it looks.
class SourceReglages : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual void chercher(const AdresseCourriel &adresse) = 0;
    // Stops a search under way: no signal follows.
    virtual void annuler() = 0;

Q_SIGNALS:
    // Every way this source offers, in its own order; the search chooses among them.
    void trouve(const QList<ReglageTrouve> &offres);
    void rienTrouve();
};
