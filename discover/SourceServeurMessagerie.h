#pragma once

#include "discover/Fournisseurs.h"
#include "discover/SourceReglages.h"

#include <QPointer>

class QDnsLookup;

// The domain's mail exchangers (MX records, most preferred first): when one belongs to a known
// provider, by the host-name suffixes of its "mx", the domain's mail is hosted there and that
// provider's settings serve the address. Sister providers may share exchangers: the most precise
// suffix decides, and one that two providers share decides nothing, so that an address is never
// sent to a sister's servers.
class SourceServeurMessagerie : public SourceReglages
{
    Q_OBJECT

public:
    SourceServeurMessagerie(const Fournisseurs &fournisseurs, QObject *parent = nullptr);

    void chercher(const AdresseCourriel &adresse) override;
    void annuler() override;

    // The provider whose exchangers include this host; nothing when none does, or when two
    // providers claim it as precisely.
    static std::optional<Fournisseur> hebergeur(const Fournisseurs &fournisseurs, const QString &hote);
    // What the messages say of where such settings came from.
    static QString origine(const Fournisseur &fournisseur);

private:
    void reponseRecue();

    Fournisseurs m_fournisseurs;
    QPointer<QDnsLookup> m_recherche;
    AdresseCourriel m_adresse;
};
