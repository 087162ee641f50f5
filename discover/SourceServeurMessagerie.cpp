#include "discover/SourceServeurMessagerie.h"

#include "discover/SourceFournisseurConnu.h"

#include <QDnsLookup>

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
    // The provider of the longest suffix that the host ends with; none when two share it.
    std::optional<Fournisseur> trouve;
    qsizetype longueur = 0;
    bool partage = false;
    for (const Fournisseur &fournisseur : fournisseurs.liste()) {
        for (const QString &suffixe : fournisseur.mx) {
            if (nom != suffixe && !nom.endsWith(QLatin1Char('.') + suffixe))
                continue;
            if (suffixe.size() > longueur) {
                trouve = fournisseur;
                longueur = suffixe.size();
                partage = false;
            } else if (suffixe.size() == longueur && trouve->id != fournisseur.id) {
                partage = true;
            }
        }
    }
    return partage ? std::nullopt : trouve;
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
