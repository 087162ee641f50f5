#pragma once

#include "auth/SourceIdentifiants.h"
#include "store/DemandeTrousseau.h"

class Trousseau;

// A secret the desktop's keyring holds for the account (its password, or the refresh token for
// the authorization source), read at each sign-in and never kept.
class SourceTrousseau : public SourceIdentifiants
{
    Q_OBJECT

public:
    static const QString TexteTrousseauInaccessible;
    static const QString TextePasseAbsent;
    static const QString TexteJetonAbsent;

    // `texteAbsent`: the line when the keyring has no entry under `cle`.
    SourceTrousseau(Trousseau &trousseau, const QString &cle, const QString &texteAbsent, QObject *parent = nullptr);

    void demander(bool renouveler, int delaiMs, Suite suite) override;
    void abandonner() override { m_demande.abandonner(); }
    QString texteDelaiDepasse() const override { return TexteTrousseauInaccessible; }

private:
    Trousseau &m_trousseau;
    const QString m_cle;
    const QString m_texteAbsent;
    DemandeTrousseau m_demande;
};
