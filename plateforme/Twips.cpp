#include "plateforme/Twips.h"

#include <QWidget>

namespace Twips {

void placer(QWidget *controle, int gauche, int haut, int largeur, int hauteur)
{
    controle->setGeometry(enPixels(gauche), enPixels(haut), enPixels(largeur), enPixels(hauteur));
}

}
