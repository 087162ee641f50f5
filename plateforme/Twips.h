#pragma once

class QWidget;

// Window layouts are given in twips: 15 twips make one logical pixel, and Qt scales logical
// pixels on dense screens.
namespace Twips {

constexpr int ParPixel = 15;

constexpr int enPixels(int twips) { return twips / ParPixel; }
constexpr int depuisPixels(int pixels) { return pixels * ParPixel; }

// Places a control at (left, top, width, height) given in twips, inside its parent.
void placer(QWidget *controle, int gauche, int haut, int largeur, int hauteur);

}
