#include "discover/SourceEnregistrementsSrv.h"

#include "discover/NomHote.h"

#include <QDnsLookup>
#include <QUrl>
#include <algorithm>

namespace {

using Protocole = ConnexionCompte::Protocole;
using Securite = ConnexionCompte::Securite;

struct Service
{
    const char *nom;
    Protocole protocole;
    // A service without the "s" speaks in clear first: only its upgrade is proposed.
    Securite securite;
};

constexpr Service Services[] = {{"_imaps._tcp.", Protocole::Imap, Securite::Ssl},
                                {"_imap._tcp.", Protocole::Imap, Securite::StartTls},
                                {"_pop3s._tcp.", Protocole::Pop3, Securite::Ssl},
                                {"_pop3._tcp.", Protocole::Pop3, Securite::StartTls}};

}

const QString SourceEnregistrementsSrv::Origine = QStringLiteral("enregistrements DNS du domaine");

void SourceEnregistrementsSrv::chercher(const AdresseCourriel &adresse)
{
    annuler();
    m_adresse = adresse;
    for (const Service &service : Services) {
        auto *recherche = new QDnsLookup(QDnsLookup::SRV, QString::fromLatin1(service.nom) + m_adresse.domaine, this);
        connect(recherche, &QDnsLookup::finished, this, &SourceEnregistrementsSrv::reponseRecue);
        m_recherches.append(recherche);
    }
    for (QDnsLookup *recherche : std::as_const(m_recherches))
        recherche->lookup();
}

void SourceEnregistrementsSrv::annuler()
{
    for (QDnsLookup *recherche : std::as_const(m_recherches)) {
        recherche->disconnect(this);
        recherche->abort();
        recherche->deleteLater();
    }
    m_recherches.clear();
}

QList<ReglageTrouve> SourceEnregistrementsSrv::offres(const QString &service, const QList<Cible> &cibles,
                                                      const AdresseCourriel &adresse)
{
    const auto trouve = std::find_if(std::cbegin(Services), std::cend(Services), [&service](const Service &connu) {
        return service.startsWith(QLatin1String(connu.nom));
    });
    QList<ReglageTrouve> liste;
    if (trouve == std::cend(Services))
        return liste;
    for (const Cible &enregistrement : cibles) {
        QString cible = enregistrement.hote.toLower();
        if (cible.endsWith(QLatin1Char('.')))
            cible.chop(1);
        // "." (empty once its dot is taken): the service is not offered here at all.
        if (cible.isEmpty())
            return {};
        if (!nomHotePlausible(QString::fromLatin1(QUrl::toAce(cible))) || enregistrement.port == 0)
            continue;
        ReglageTrouve reglage;
        reglage.protocole = trouve->protocole;
        reglage.securite = trouve->securite;
        reglage.serveur = cible;
        reglage.port = enregistrement.port;
        // Records say nothing of the user name: the whole address, as most servers found so expect.
        reglage.utilisateur = adresse.complete;
        reglage.origine = Origine;
        reglage.aConfirmer = cible != adresse.domaine && !cible.endsWith(QLatin1Char('.') + adresse.domaine);
        liste.append(reglage);
    }
    return liste;
}

void SourceEnregistrementsSrv::reponseRecue()
{
    const bool toutes = std::all_of(m_recherches.cbegin(), m_recherches.cend(),
                                    [](const QDnsLookup *recherche) { return recherche->isFinished(); });
    if (!toutes)
        return;
    QList<ReglageTrouve> liste;
    for (QDnsLookup *recherche : std::as_const(m_recherches)) {
        if (recherche->error() != QDnsLookup::NoError)
            continue;
        QList<Cible> cibles;
        const QList<QDnsServiceRecord> enregistrements = recherche->serviceRecords();
        for (const QDnsServiceRecord &enregistrement : enregistrements)
            cibles.append({enregistrement.target(), enregistrement.port()});
        liste += offres(recherche->name(), cibles, m_adresse);
    }
    annuler();
    if (liste.isEmpty())
        Q_EMIT rienTrouve();
    else
        Q_EMIT trouve(liste);
}
