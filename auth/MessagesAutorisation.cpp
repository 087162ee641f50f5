#include "auth/MessagesAutorisation.h"

#include "auth/DemandeJeton.h"

#include <algorithm>

namespace {

// RFC 6749's characters of an error code, within a length a sentence can carry; anything else is
// not an error code, whatever the server meant by it.
QString codeLisible(const QString &erreur)
{
    const bool lisible = !erreur.isEmpty() && erreur.size() <= 100
                         && std::all_of(erreur.cbegin(), erreur.cend(), [](QChar c) {
                                return c.unicode() >= 0x20 && c.unicode() <= 0x7e && c != u'"' && c != u'\\';
                            });
    return lisible ? erreur : QStringLiteral("motif illisible");
}

}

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
        return QStringLiteral("Le service d'autorisation a refusé la demande (%1).").arg(codeLisible(reponse.erreur));
    case ReponseJeton::Etat::Injoignable:
        return QStringLiteral("Le service d'autorisation est injoignable.");
    case ReponseJeton::Etat::Incorrecte:
        break;
    }
    return QStringLiteral("Le service d'autorisation a fait une réponse incorrecte.");
}

}
