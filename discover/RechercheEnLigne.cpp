#include "discover/RechercheEnLigne.h"

#include "check/TexteAffichable.h"
#include "discover/Fournisseurs.h"
#include "discover/MessagesRecherche.h"
#include "discover/RechercheReglages.h"

#include <cstdio>

namespace {

// In the terminal's own encoding, like every other line of the command line. What came from
// elsewhere (a server's document, a providers file, the address typed) may hold control or
// bidirectional characters: they are shown as \uXXXX, never sent to the terminal.
void ecrire(std::FILE *flux, const QStringList &lignes)
{
    QString texte;
    for (const QString &ligne : lignes)
        texte += TexteAffichable::neutralise(ligne) + QLatin1Char('\n');
    std::fputs(texte.toLocal8Bit().constData(), flux);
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
        ecrire(stderr, {QStringLiteral("vigipost : ") + erreur});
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
            ecrire(stderr, {QStringLiteral("vigipost : ") + MessagesRecherche::oauth2Seulement()});
            Q_EMIT terminee(RienTrouve);
            return;
        }
        QStringList lignes{QStringLiteral("protocole=") + ConnexionCompte::texteProtocole(reglage.protocole),
                           QStringLiteral("serveur=") + reglage.serveur,
                           QStringLiteral("port=") + QString::number(reglage.port),
                           QStringLiteral("securite=") + ConnexionCompte::texteSecurite(reglage.securite),
                           QStringLiteral("utilisateur=") + reglage.utilisateur,
                           QStringLiteral("origine=") + reglage.origine};
        if (autorisant)
            lignes << QStringLiteral("authentification=")
                          + ConnexionCompte::texteAuthentification(ConnexionCompte::Authentification::OAuth2)
                   << QStringLiteral("fournisseur=") + autorisant->id;
        if (reglage.aConfirmer)
            lignes << QStringLiteral("confirmer=oui");
        ecrire(stdout, lignes);
        Q_EMIT terminee(Trouve);
    });
    connect(m_recherche, &RechercheReglages::rienTrouve, this, [this, domaine] {
        ecrire(stderr, {QStringLiteral("vigipost : ") + MessagesRecherche::rienTrouve(domaine)});
        Q_EMIT terminee(RienTrouve);
    });
    m_recherche->demarrer(*adresse);
    return true;
}
