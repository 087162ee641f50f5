#pragma once

#include <QString>

class QWidget;

// Prints through Qt's print dialog: an HTML file rendered as HTML, anything else from its
// plain-text rendition. False when the user cancels or nothing could be printed.
bool imprimerAvecDialogue(const QString &fichier, const QString &texte, QWidget *parent);
