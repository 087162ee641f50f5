#include "discover/RechercheEnLigne.h"

#include "discover/Fournisseurs.h"
#include "discover/MessagesRecherche.h"
#include "discover/RechercheReglages.h"

#include <cstdio>

namespace {

// In the terminal's own encoding, like every other line of the command line.
void ecrire(std::FILE *flux, const QString &texte)
{
    std::fputs((texte + QLatin1Char('\n')).toLocal8Bit().constData(), flux);
    std::fflush(flux);
}

}

RechercheEnLigne::RechercheEnLigne(const QString &fichierLivre, const QString &fichierUtilisateur, QObject *parent)
    : QObject(parent)
    , m_fichierLivre(fichierLivre)
    , m_fichierUtilisateur(fichierUtilisateur)
{
}

bool RechercheEnLigne::demarrer(const QString &texte)
{
    QString erreur;
    const std::optional<AdresseCourriel> adresse = AdresseCourriel::lire(texte, erreur);
    if (!adresse) {
        ecrire(stderr, QStringLiteral("vigipost : ") + erreur);
        return false;
    }
    m_fournisseurs = Fournisseurs::charger(m_fichierLivre, m_fichierUtilisateur);
    m_recherche = RechercheReglages::habituelle(m_fournisseurs, this);
    const QString domaine = adresse->domaine;
    connect(m_recherche, &RechercheReglages::trouve, this, [this](const ReglageTrouve &reglage) {
        // Like the page, nothing for a provider that takes no password and whose authorization
        // this program cannot ask.
        const std::optional<Fournisseur> autorisant = m_fournisseurs.autorisantPour(reglage);
        if (reglage.oauth2Seulement && !autorisant) {
            ecrire(stderr, QStringLiteral("vigipost : ") + MessagesRecherche::oauth2Seulement());
            Q_EMIT terminee(RienTrouve);
            return;
        }
        QString lignes = QStringLiteral("protocole=%1\nserveur=%2\nport=%3\nsecurite=%4\nutilisateur=%5\norigine=%6")
                             .arg(ConnexionCompte::texteProtocole(reglage.protocole), reglage.serveur,
                                  QString::number(reglage.port), ConnexionCompte::texteSecurite(reglage.securite),
                                  reglage.utilisateur, reglage.origine);
        if (autorisant)
            lignes += QStringLiteral("\nauthentification=%1\nfournisseur=%2")
                          .arg(ConnexionCompte::texteAuthentification(ConnexionCompte::Authentification::OAuth2),
                               autorisant->id);
        if (reglage.aConfirmer)
            lignes += QStringLiteral("\nconfirmer=oui");
        ecrire(stdout, lignes);
        Q_EMIT terminee(Trouve);
    });
    connect(m_recherche, &RechercheReglages::rienTrouve, this, [this, domaine] {
        ecrire(stderr, QStringLiteral("vigipost : ") + MessagesRecherche::rienTrouve(domaine));
        Q_EMIT terminee(RienTrouve);
    });
    m_recherche->demarrer(*adresse);
    return true;
}
