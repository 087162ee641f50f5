#include "store/CleTrousseau.h"

#include "store/FichierComptes.h"

#include <QStringList>

namespace {

QString echapper(QString texte)
{
    return texte.replace(QLatin1Char('\\'), QStringLiteral("\\\\")).replace(QLatin1Char('|'), QStringLiteral("\\|"));
}

}

QString CleTrousseau(const Compte &compte)
{
    return QStringList{echapper(compte.nom), echapper(compte.serveur), echapper(compte.utilisateur)}.join(
        QLatin1Char('|'));
}

QString CleJetonTrousseau(const Compte &compte)
{
    return CleTrousseau(compte) + QStringLiteral("|jeton");
}
