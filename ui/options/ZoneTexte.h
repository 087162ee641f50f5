#pragma once

#include <QString>

class QLineEdit;

// What the pages do to their text boxes before checking them and after refusing them.
namespace ZoneTexte {

// Writes a text into the box with the insertion point at its start.
void ecrire(QLineEdit *zone, const QString &texte);
// Writes the box's text back without leading and trailing blanks, and returns it.
QString rogner(QLineEdit *zone);
// Selects the whole text and gives the box the focus, so that the user can type over it.
void selectionner(QLineEdit *zone);

}
