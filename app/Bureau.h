#pragma once

#include <QString>
#include <QStringList>

class QUrl;
class QWidget;

// What the desktop does for the program: open an address or a document with the user's
// associated application, print a document, start another program.
class Bureau
{
public:
    enum class Resultat { Reussi, AucuneApplication, Echec };

    virtual ~Bureau() = default;

    // Opens a web address, a "mailto:" address or a local file (QUrl::fromLocalFile).
    virtual Resultat ouvrir(const QUrl &adresse) = 0;

    // Prints a document file. Where the system has no print verb for it, the user chooses the
    // printer and the document is rendered: an HTML file as HTML, any other as `texte`, its
    // plain-text rendition.
    virtual Resultat imprimer(const QString &fichier, const QString &texte, QWidget *parent) = 0;

    // Starts a program without waiting for it and without watching it.
    virtual bool demarrerProgramme(const QString &programme, const QStringList &arguments) = 0;
};
