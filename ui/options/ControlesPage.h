#pragma once

#include <QString>

class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

// The building blocks that the pages of the options window share, placed in twips.
namespace ControlesPage {

// The page heading: a bold upper-case label at (120, 240) and the line under it at Y 480.
void ajouterEnTete(QWidget *page, const QString &titre, int largeurTitre, int finLigne);
// A horizontal separator at Y `haut`, from X `debut` to X `fin`.
void ajouterLigne(QWidget *page, int haut, int debut, int fin);
QLabel *ajouterLibelle(QWidget *page, const QString &texte, int gauche, int haut, int largeur,
                       int hauteur);
// A line under a box, empty until set, in a small condensed font.
QLabel *ajouterNote(QWidget *page, int gauche, int haut, int largeur, int hauteur);
QLineEdit *ajouterZone(QWidget *page, const QString &infobulle, int gauche, int haut, int largeur,
                       int hauteur);
// A push button with the hand cursor; Enter in a text box never presses it.
QPushButton *ajouterBouton(QWidget *page, const QString &texte, const QString &infobulle,
                           int gauche, int haut, int largeur, int hauteur);
// The hand cursor of the clickable controls.
void avecMain(QWidget *controle);

}
