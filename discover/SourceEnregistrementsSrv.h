#pragma once

#include "discover/SourceReglages.h"

#include <QList>

class QDnsLookup;

// The mail servers that the domain's DNS service records name (_imaps, _imap, _pop3s and _pop3
// over TCP), each service's records in the order that Qt gives them: lowest priority first, then
// drawn by weight as RFC 2782 says. A record whose target is "." says that the service is not
// offered. DNS answers are not authenticated: a server outside the address's domain is offered
// only to be confirmed by the user.
class SourceEnregistrementsSrv : public SourceReglages
{
    Q_OBJECT

public:
    static const QString Origine;

    using SourceReglages::SourceReglages;

    void chercher(const AdresseCourriel &adresse) override;
    void annuler() override;

    // What a service record names.
    struct Cible
    {
        QString hote;
        quint16 port = 0;
    };

    // The offers of one service's records, in their order.
    static QList<ReglageTrouve> offres(const QString &service, const QList<Cible> &cibles,
                                       const AdresseCourriel &adresse);

private:
    void reponseRecue();

    // One lookup per service, in the services' order.
    QList<QDnsLookup *> m_recherches;
    AdresseCourriel m_adresse;
};
