#include "plateforme/RecevoirAvantLesControles.h"

#include <QWidget>

void RecevoirAvantLesControles(QWidget *fenetre)
{
    fenetre->installEventFilter(fenetre);
    const auto controles = fenetre->findChildren<QWidget *>();
    for (QWidget *controle : controles) {
        // Not into the windows it owns (menus, dialogs): they have keys of their own.
        if (controle->window() == fenetre)
            controle->installEventFilter(fenetre);
    }
}
