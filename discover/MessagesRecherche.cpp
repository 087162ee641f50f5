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

QString confirmerServeur(const QString &domaine, const ReglageTrouve &reglage)
{
    return QStringLiteral("Les enregistrements DNS du domaine %1 désignent le serveur %2, qui n'appartient pas à "
                          "ce domaine. Ces enregistrements ne sont pas authentifiés : n'acceptez que si vous savez "
                          "que votre fournisseur utilise ce serveur.\n\nUtiliser %2 pour %1 ?")
        .arg(domaine, reglage.serveur);
}

QString autorisationRequise(const QString &nomFournisseur)
{
    return nomFournisseur
           + QStringLiteral(" n'accepte plus les mots de passe : le compte se connectera par autorisation. "
                            "Appuyez sur « Se connecter… » pour autoriser Vigipost dans votre navigateur.");
}

}
