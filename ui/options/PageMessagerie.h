#pragma once

#include <QFrame>
#include <array>

class QLineEdit;
class QPushButton;
class Services;

// The mail program page of the options window: the name, path and command line of the program
// that the notification window offers to start.
class PageMessagerie : public QFrame
{
    Q_OBJECT

public:
    enum Champ { Nom, Chemin, LigneCommande };
    enum Bouton { Parcourir, Valider };

    PageMessagerie(Services &services, QWidget *parent);

    // Fills the three boxes from the settings store.
    void charger();

    std::array<QLineEdit *, 3> txtMessagerie;
    std::array<QPushButton *, 2> cmdMessagerie;

Q_SIGNALS:
    // The mail program was saved, or an attempt failed part way: its captions follow the store.
    void messagerieEnregistree();

private:
    void construire();
    void cmdMessagerie_Click(int index);
    void parcourir();
    void valider();
    bool enregistrer();
    void refuser(const QString &message, Champ champ);

    Services &m_services;
};
