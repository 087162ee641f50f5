#include "discover/SourceFournisseurConnu.h"

const QString SourceFournisseurConnu::Origine = QStringLiteral("fournisseur connu");

SourceFournisseurConnu::SourceFournisseurConnu(const Fournisseurs &fournisseurs, QObject *parent)
    : SourceReglages(parent)
    , m_fournisseurs(fournisseurs)
{
}

void SourceFournisseurConnu::chercher(const AdresseCourriel &adresse)
{
    const std::optional<Fournisseur> fournisseur = m_fournisseurs.pourDomaine(adresse.domaine);
    if (fournisseur)
        Q_EMIT trouve(offres(*fournisseur, adresse, Origine));
    else
        Q_EMIT rienTrouve();
}

QList<ReglageTrouve> SourceFournisseurConnu::offres(const Fournisseur &fournisseur, const AdresseCourriel &adresse,
                                                    const QString &origine)
{
    QList<ReglageTrouve> offres;
    const auto ajouter = [&](const std::optional<ServeurFournisseur> &serveur, ConnexionCompte::Protocole protocole) {
        if (!serveur)
            return;
        offres.append({protocole, serveur->serveur, serveur->port, serveur->securite,
                       adresse.remplir(serveur->utilisateur), origine, false,
                       fournisseur.oauth2Seulement, fournisseur.id});
    };
    ajouter(fournisseur.imap, ConnexionCompte::Protocole::Imap);
    ajouter(fournisseur.pop3, ConnexionCompte::Protocole::Pop3);
    return offres;
}
