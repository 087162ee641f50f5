#pragma once

#include "auth/IdentifiantsBureau.h"
#include "auth/SourceIdentifiants.h"
#include "store/FichierComptes.h"

// An account kept by the desktop's online accounts: the password or access token they give at
// this moment, for the server and user the account names. The desktop has just made sure a
// token is fresh, so one the server refuses is not asked for again.
class SourceBureau : public SourceIdentifiants
{
    Q_OBJECT

public:
    explicit SourceBureau(const Compte &compte, QObject *parent = nullptr);

    void demander(bool renouveler, int delaiMs, Suite suite) override;
    void abandonner() override { m_bureau.abandonner(); }
    QString texteDelaiDepasse() const override { return IdentifiantsBureau::TexteInaccessibles; }

private:
    const Compte m_compte;
    IdentifiantsBureau m_bureau;
};
