#include "discover/MessagesRecherche.h"

namespace MessagesRecherche {

QString trouve(const QString &domaine, const ReglageTrouve &reglage)
{
    const QString securite =
        reglage.securite == ConnexionCompte::Securite::Ssl ? QStringLiteral("SSL/TLS") : QStringLiteral("STARTTLS");
    return QStringLiteral("Réglages trouvés pour %1 (%2) : %3, %4, port %5, %6.")
        .arg(domaine, reglage.origine, ConnexionCompte::texteProtocole(reglage.protocole), reglage.serveur,
             QString::number(reglage.port), securite);
}

QString rienTrouve(const QString &domaine)
{
    return QStringLiteral("Aucun réglage n'a été trouvé pour %1. Indiquez le serveur de votre fournisseur.").arg(domaine);
}

QString oauth2Seulement()
{
    return QStringLiteral("Ce fournisseur n'accepte plus les mots de passe : utilisez la connexion par autorisation.");
}

QString autorisationRequise(const QString &nomFournisseur)
{
    return nomFournisseur
           + QStringLiteral(" n'accepte plus les mots de passe : le compte se connectera par autorisation. "
                            "Appuyez sur « Se connecter… » pour autoriser Vigipost dans votre navigateur.");
}

}
