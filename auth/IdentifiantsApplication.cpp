#include "auth/IdentifiantsApplication.h"

QString identifiantApplication(const QString &idFournisseur)
{
    if (idFournisseur == QLatin1String("outlook"))
        return QStringLiteral(VIGIPOST_OAUTH2_CLIENT_MICROSOFT);
    if (idFournisseur == QLatin1String("gmail"))
        return QStringLiteral(VIGIPOST_OAUTH2_CLIENT_GOOGLE);
    return QString();
}

QString texteSansIdentifiantApplication(const QString &nomFournisseur)
{
    return QStringLiteral("Cette installation de Vigipost n'a pas d'identifiant d'application pour ") + nomFournisseur
           + QStringLiteral(" : consultez l'aide.");
}
