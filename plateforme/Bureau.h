#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QUrl;
class QWidget;

// What the desktop does for the program: open an address or a document with the user's
// associated application, print a document, start another program.
class Bureau
{
public:
    enum class Resultat { Reussi, AucuneApplication, Echec };
    using Reponse = std::function<void(Resultat)>;

    virtual ~Bureau() = default;

    // Opens a web address, a "mailto:" address or a local file (QUrl::fromLocalFile) without
    // waiting for the desktop: its answer comes once through `reponse`, on this thread, before
    // the call returns or later.
    virtual void ouvrir(const QUrl &adresse, Reponse reponse) = 0;

    // Prints a document file. Where the system has no print verb for it, the user chooses the
    // printer and the document is rendered: an HTML file as HTML, any other as `texte`, its
    // plain-text rendition.
    virtual Resultat imprimer(const QString &fichier, const QString &texte, QWidget *parent) = 0;

    // Starts a program without waiting for it and without watching it.
    virtual bool demarrerProgramme(const QString &programme, const QStringList &arguments) = 0;
};
