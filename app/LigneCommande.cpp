#include "app/LigneCommande.h"

#include "check/TexteAffichable.h"

LigneCommande LigneCommande::analyser(const QStringList &arguments)
{
    LigneCommande ligne;
    const QString uneSeule = QStringLiteral("une seule action à la fois.");
    for (qsizetype index = 1; index < arguments.size(); ++index) {
        const QString &argument = arguments[index];
        if (argument == QLatin1String("--aide") || argument == QLatin1String("--help")
            || argument == QLatin1String("-h")) {
            ligne.aide = true;
            continue;
        }
        if (argument == QLatin1String("--rechercher")) {
            if (index + 1 >= arguments.size()) {
                ligne.erreur = QStringLiteral("l'option --rechercher attend une adresse e-mail.");
                return ligne;
            }
            if (ligne.action || ligne.adresseRecherchee) {
                ligne.erreur = uneSeule;
                return ligne;
            }
            ligne.adresseRecherchee = arguments[++index];
            continue;
        }
        const std::optional<ActionProgramme> action =
            argument.startsWith(QLatin1String("--")) ? ActionDuMot(argument.mid(2).toUtf8()) : std::nullopt;
        if (!action) {
            ligne.erreur = (argument.startsWith(QLatin1Char('-')) ? QStringLiteral("option inconnue « %1 ».")
                                                                 : QStringLiteral("argument inattendu « %1 »."))
                               .arg(TexteAffichable::neutralise(argument));
            return ligne;
        }
        if ((ligne.action && *ligne.action != *action) || ligne.adresseRecherchee) {
            ligne.erreur = uneSeule;
            return ligne;
        }
        ligne.action = action;
    }
    return ligne;
}

QString LigneCommande::usage()
{
    return QStringLiteral("Utilisation : vigipost [--verifier | --options | --quitter | --rechercher <adresse>]\n"
                          "Sans option, démarre Vigipost.\n"
                          "  --verifier  vérifie les messages tout de suite\n"
                          "  --options   ouvre la fenêtre des options\n"
                          "  --quitter   quitte Vigipost, après confirmation\n"
                          "  --rechercher <adresse>\n"
                          "              affiche les réglages du compte de cette adresse e-mail, une ligne\n"
                          "              clé=valeur chacun, sans rien enregistrer ni envoyer de mot de passe\n"
                          "  --aide      affiche ce texte\n"
                          "Les actions s'adressent à Vigipost déjà démarré ; --verifier et --options le "
                          "démarrent s'il ne l'est pas.\n");
}
