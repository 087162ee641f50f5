/*
 * Small helpers for a QLineEdit shared by the option pages: writing a text with the cursor at its
 * start, trimming the text in place, and selecting all of it for retyping.
 */
#include "ui/options/ZoneTexte.h"

#include <QLineEdit>

namespace ZoneTexte {

void ecrire(QLineEdit *zone, const QString &texte)
{
    zone->setText(texte);
    zone->setCursorPosition(0);
}

QString rogner(QLineEdit *zone)
{
    const QString texte = zone->text().trimmed();
    ecrire(zone, texte);
    return texte;
}

void selectionner(QLineEdit *zone)
{
    zone->setSelection(0, zone->text().length());
    zone->setFocus();
}

}
