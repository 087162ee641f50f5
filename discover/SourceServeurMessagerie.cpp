#include "discover/SourceServeurMessagerie.h"

#include "discover/SourceFournisseurConnu.h"

#include <QDnsLookup>
#include <algorithm>

SourceServeurMessagerie::SourceServeurMessagerie(const Fournisseurs &fournisseurs, QObject *parent)
    : SourceReglages(parent)
    , m_fournisseurs(fournisseurs)
{
}

void SourceServeurMessagerie::chercher(const AdresseCourriel &adresse)
{
    annuler();
    m_adresse = adresse;
    m_recherche = new QDnsLookup(QDnsLookup::MX, adresse.domaine, this);
    connect(m_recherche, &QDnsLookup::finished, this, &SourceServeurMessagerie::reponseRecue);
    m_recherche->lookup();
}

void SourceServeurMessagerie::annuler()
{
    if (!m_recherche)
        return;
    m_recherche->disconnect(this);
    m_recherche->abort();
    m_recherche->deleteLater();
    m_recherche = nullptr;
}

std::optional<Fournisseur> SourceServeurMessagerie::hebergeur(const Fournisseurs &fournisseurs, const QString &hote)
{
    QString nom = hote.toLower();
    if (nom.endsWith(QLatin1Char('.')))
        nom.chop(1);
    const QList<Fournisseur> &liste = fournisseurs.liste();
    const auto trouve = std::find_if(liste.cbegin(), liste.cend(), [&nom](const Fournisseur &fournisseur) {
        return std::any_of(fournisseur.mx.cbegin(), fournisseur.mx.cend(), [&nom](const QString &suffixe) {
            return nom == suffixe || nom.endsWith(QLatin1Char('.') + suffixe);
        });
    });
    if (trouve == liste.cend())
        return std::nullopt;
    return *trouve;
}

QString SourceServeurMessagerie::origine(const Fournisseur &fournisseur)
{
    return QStringLiteral("messagerie hébergée par ") + fournisseur.nom;
}

void SourceServeurMessagerie::reponseRecue()
{
    const QList<QDnsMailExchangeRecord> echangeurs = m_recherche->error() == QDnsLookup::NoError
                                                         ? m_recherche->mailExchangeRecords()
                                                         : QList<QDnsMailExchangeRecord>();
    annuler();
    for (const QDnsMailExchangeRecord &echangeur : echangeurs) {
        if (const std::optional<Fournisseur> fournisseur = hebergeur(m_fournisseurs, echangeur.exchange())) {
            Q_EMIT trouve(SourceFournisseurConnu::offres(*fournisseur, m_adresse, origine(*fournisseur)));
            return;
        }
    }
    Q_EMIT rienTrouve();
}
