#include "store/ValeursInitiales.h"

#include "store/Reglages.h"

#include <utility>

bool EcrireValeursInitiales(Reglages &reglages, const QDate &aujourdhui,
                            const QString &dossierApplication)
{
    bool ecrit = true;
    if (reglages.lire(QStringLiteral("date de debut")).isEmpty()) {
        const std::pair<const char *, QString> premierDemarrage[] = {
            {"date de debut", aujourdhui.toString(QStringLiteral("dd/MM/yyyy"))},
            {"dossier application", dossierApplication},
            {"chemin messagerie", QString()},
            {"nom messagerie", QString()},
            {"ligne commande messagerie", QString()},
            {"son", QString()},
            {"temps affichage", QStringLiteral("10")},
            {"temps verification", QStringLiteral("10")},
            {"verification", QStringLiteral("0")},
            {"demarrage", QStringLiteral("1")},
        };
        for (const auto &[cle, valeur] : premierDemarrage)
            ecrit = reglages.ecrire(QLatin1String(cle), valeur) && ecrit;
    }
    for (const char *cle : {"affichage zero message", "connexion inactive"}) {
        if (reglages.lire(QLatin1String(cle)).isEmpty())
            ecrit = reglages.ecrire(QLatin1String(cle), QStringLiteral("0")) && ecrit;
    }
    return ecrit;
}
