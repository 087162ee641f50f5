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
    m_recherche = RechercheReglages::habituelle(Fournisseurs::charger(m_fichierLivre, m_fichierUtilisateur), this);
    const QString domaine = adresse->domaine;
    connect(m_recherche, &RechercheReglages::trouve, this, [this](const ReglageTrouve &reglage) {
        // The page fills nothing for a provider that takes no password.
        if (reglage.oauth2Seulement) {
            ecrire(stderr, QStringLiteral("vigipost : ") + MessagesRecherche::oauth2Seulement());
            Q_EMIT terminee(RienTrouve);
            return;
        }
        QString lignes = QStringLiteral("protocole=%1\nserveur=%2\nport=%3\nsecurite=%4\nutilisateur=%5\norigine=%6")
                             .arg(ConnexionCompte::texteProtocole(reglage.protocole), reglage.serveur,
                                  QString::number(reglage.port), ConnexionCompte::texteSecurite(reglage.securite),
                                  reglage.utilisateur, reglage.origine);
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
