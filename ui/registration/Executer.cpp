/*
 * Checks that a local document exists, then hands it to the desktop, either to open or to print.
 * When autreType is set, the value is an address rather than a file: it is parsed as a URL and is
 * never looked up on disk. When no application handles the document's type, the user gets an
 * information message that names the last three letters of the value.
 */
#include "ui/registration/Executer.h"

#include "plateforme/Bureau.h"
#include "plateforme/Dialogues.h"
#include "plateforme/Services.h"

#include <QUrl>

void Executer(const Services &services, QWidget *fenetre, const QString &fichier, Verbe mode,
              bool autreType, const QString &texte)
{
    const QString finDeLigne = QStringLiteral("\r\n");
    // Addresses skip this check. Only a local document that has gone missing reaches this message.
    if (!autreType && !Services::FichierExiste(fichier)) {
        QString dossier = services.CheminApplication();
        // This drops the application path's trailing separator, so the folder is shown without it.
        dossier.chop(1);
        services.dialogues().message(fenetre,
                                     fichier + finDeLigne
                                         + QStringLiteral(" est introuvable. Assurez-vous que celui-ci doit "
                                                          "se trouver dans le dossier:")
                                         + finDeLigne + dossier,
                                     Dialogues::Icone::Critique, QStringLiteral("Fichier introuvable"));
        return;
    }

    // This uses the last three characters as the type, so "formulaire.rtf" is shown as "RTF".
    const QString sansApplication = QStringLiteral("Aucune application associée avec le type de fichier ")
                                    + fichier.right(3).toUpper() + QStringLiteral(" .");
    const QString titre = QStringLiteral("Information");
    if (mode == Verbe::Ouvrir) {
        services.OuvrirAvecLeBureau(autreType ? QUrl(fichier) : QUrl::fromLocalFile(fichier), fenetre,
                                    sansApplication, titre);
        return;
    }
    // Of the printing results, only AucuneApplication leads to a message from this function.
    if (services.bureau().imprimer(fichier, texte, fenetre) == Bureau::Resultat::AucuneApplication)
        services.dialogues().message(fenetre, sansApplication, Dialogues::Icone::Information, titre);
}
