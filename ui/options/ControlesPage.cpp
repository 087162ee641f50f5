#include "ui/options/ControlesPage.h"

#include "plateforme/Polices.h"
#include "plateforme/Twips.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace ControlesPage {

void ajouterEnTete(QWidget *page, const QString &titre, int largeurTitre, int finLigne)
{
    QLabel *entete = ajouterLibelle(page, titre, 120, 240, largeurTitre, 210);
    entete->setFont(Tahoma(9, true));
    ajouterLigne(page, 480, 120, finLigne);
}

void ajouterLigne(QWidget *page, int haut, int debut, int fin)
{
    auto *ligne = new QFrame(page);
    ligne->setFrameShape(QFrame::HLine);
    ligne->setFrameShadow(QFrame::Sunken);
    Twips::placer(ligne, debut, haut - 15, fin - debut, 30);
}

QLabel *ajouterLibelle(QWidget *page, const QString &texte, int gauche, int haut, int largeur,
                       int hauteur)
{
    auto *libelle = new QLabel(texte, page);
    // Labels also show what servers and providers' files say: their words are never markup.
    libelle->setTextFormat(Qt::PlainText);
    Twips::placer(libelle, gauche, haut, largeur, hauteur);
    return libelle;
}

QLabel *ajouterNote(QWidget *page, int gauche, int haut, int largeur, int hauteur)
{
    QLabel *note = ajouterLibelle(page, QString(), gauche, haut, largeur, hauteur);
    QFont petite = Tahoma(6.75);
    // The note must fit before the next control even in the wider fonts that stand in for Tahoma.
    petite.setStretch(QFont::Condensed);
    note->setFont(petite);
    return note;
}

QLineEdit *ajouterZone(QWidget *page, const QString &infobulle, int gauche, int haut, int largeur,
                       int hauteur)
{
    auto *zone = new QLineEdit(page);
    zone->setToolTip(infobulle);
    Twips::placer(zone, gauche, haut, largeur, hauteur);
    return zone;
}

QPushButton *ajouterBouton(QWidget *page, const QString &texte, const QString &infobulle,
                           int gauche, int haut, int largeur, int hauteur)
{
    auto *bouton = new QPushButton(texte, page);
    bouton->setToolTip(infobulle);
    bouton->setAutoDefault(false);
    avecMain(bouton);
    Twips::placer(bouton, gauche, haut, largeur, hauteur);
    return bouton;
}

void avecMain(QWidget *controle)
{
    controle->setCursor(Qt::PointingHandCursor);
}

}
