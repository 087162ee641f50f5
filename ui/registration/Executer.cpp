#include "ui/registration/Executer.h"

#include "app/Bureau.h"
#include "app/Dialogues.h"
#include "app/Services.h"

#include <QUrl>

void Executer(const Services &services, QWidget *fenetre, const QString &fichier, Verbe mode,
              bool autreType, const QString &texte)
{
    const QString finDeLigne = QStringLiteral("\r\n");
    if (!autreType && !Services::FichierExiste(fichier)) {
        QString dossier = services.CheminApplication();
        dossier.chop(1);
        services.dialogues().message(fenetre,
                                     fichier + finDeLigne
                                         + QStringLiteral(" est introuvable. Assurez-vous que celui-ci doit "
                                                          "se trouver dans le dossier:")
                                         + finDeLigne + dossier,
                                     Dialogues::Icone::Critique, QStringLiteral("Fichier introuvable"));
        return;
    }

    Bureau &bureau = services.bureau();
    Bureau::Resultat resultat;
    if (mode == Verbe::Imprimer)
        resultat = bureau.imprimer(fichier, texte, fenetre);
    else
        resultat = bureau.ouvrir(autreType ? QUrl(fichier) : QUrl::fromLocalFile(fichier));

    if (resultat == Bureau::Resultat::AucuneApplication) {
        services.dialogues().message(fenetre,
                                     QStringLiteral("Aucune application associée avec le type de fichier ")
                                         + fichier.right(3).toUpper() + QStringLiteral(" ."),
                                     Dialogues::Icone::Information, QStringLiteral("Information"));
    }
}
