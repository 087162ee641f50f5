#pragma once

#include "discover/SourceReglages.h"

#include <QList>

class LiaisonServeur;

// The names that mail servers usually take (imap.<domaine>, pop.<domaine>, pop3.<domaine>,
// mail.<domaine>) on their ports of TLS from the first byte: each is kept only when a connection
// whose certificate verifies for that very name gets the protocol's greeting. Nothing more is
// sent: the connection is closed on the greeting.
class SourceNomsHabituels : public SourceReglages
{
    Q_OBJECT

public:
    static const QString Origine;

    using SourceReglages::SourceReglages;

    void chercher(const AdresseCourriel &adresse) override;
    void annuler() override;

    // The servers tried, in their order.
    static QList<ReglageTrouve> candidats(const AdresseCourriel &adresse);
    // Whether this first line is the protocol's greeting of a server ready to serve.
    static bool accueil(ConnexionCompte::Protocole protocole, const QByteArray &ligne);

private:
    void reponse(qsizetype index, bool accueilli);

    QList<ReglageTrouve> m_candidats;
    // One probe per candidate; null once it has answered.
    QList<LiaisonServeur *> m_sondes;
    QList<bool> m_accueillis;
};
