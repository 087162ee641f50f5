#include "auth/MessagesAutorisation.h"

#include "auth/DemandeJeton.h"

namespace MessagesAutorisation {

QString refusee()
{
    return QStringLiteral("L'autorisation a été refusée.");
}

QString expiree()
{
    return QStringLiteral("Le délai pour approuver Vigipost est écoulé : recommencez.");
}

QString echec(const ReponseJeton &reponse)
{
    switch (reponse.etat) {
    case ReponseJeton::Etat::Reussie:
        // Without a refresh token the account could not sign in again tomorrow.
        return QStringLiteral("Le service d'autorisation n'a pas donné de jeton de renouvellement.");
    case ReponseJeton::Etat::Refusee:
        if (reponse.erreur == QLatin1String("access_denied"))
            return refusee();
        if (reponse.erreur == QLatin1String("expired_token"))
            return expiree();
        return QStringLiteral("Le service d'autorisation a refusé la demande (%1).").arg(reponse.erreur);
    case ReponseJeton::Etat::Injoignable:
        return QStringLiteral("Le service d'autorisation est injoignable.");
    case ReponseJeton::Etat::Incorrecte:
        break;
    }
    return QStringLiteral("Le service d'autorisation a fait une réponse incorrecte.");
}

}
