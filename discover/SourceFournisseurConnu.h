#pragma once

#include "discover/Fournisseurs.h"
#include "discover/SourceReglages.h"

// The settings that the known providers publish, found by the address's domain.
class SourceFournisseurConnu : public SourceReglages
{
    Q_OBJECT

public:
    static const QString Origine;

    SourceFournisseurConnu(const Fournisseurs &fournisseurs, QObject *parent = nullptr);

    void chercher(const AdresseCourriel &adresse) override;
    void annuler() override {}

    // A provider's servers for this address, its user-name pattern filled.
    static QList<ReglageTrouve> offres(const Fournisseur &fournisseur, const AdresseCourriel &adresse,
                                       const QString &origine);

private:
    Fournisseurs m_fournisseurs;
};
