#pragma once

#include "auth/SourceIdentifiants.h"

// A secret the account file holds (a password, or a refresh token for the authorization source):
// given at once, asked of nobody.
class SourceFichier : public SourceIdentifiants
{
    Q_OBJECT

public:
    explicit SourceFichier(const QString &secret, QObject *parent = nullptr);

    void demander(bool renouveler, int delaiMs, Suite suite) override;
    void abandonner() override {}
    QString texteDelaiDepasse() const override { return {}; }

private:
    const QString m_secret;
};
