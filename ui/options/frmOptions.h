#pragma once

#include "app/EtiquetteCliquable.h"

#include <QDialog>
#include <array>

class PageComptes;
class PageMessagerie;
class PageParametres;
class QFrame;
class QPushButton;
class Services;
class frmMail;

// The options window: a coloured strip of page selectors on the left and, beside it, the
// accounts, mail program and parameters pages, one visible at a time. Each page saves its own
// data; the window itself saves nothing.
class frmOptions : public QDialog
{
    Q_OBJECT

public:
    enum Page { Comptes, Messagerie, Parametres };
    enum BoutonCadre { Aide, Quitter };

    // Shows the one shared window, modal; a call while it is open only brings it to the front.
    static void afficher(Services &services, frmMail &fenetre);

    frmOptions(Services &services, frmMail &fenetre);

    // The page on view, -1 before any is shown.
    int pageVisible() const;

    PageComptes *pageComptes;
    PageMessagerie *pageMessagerie;
    PageParametres *pageParametres;
    std::array<QFrame *, 3> cadre;
    std::array<EtiquetteCliquable *, 3> imgOptions;
    std::array<EtiquetteCliquable *, 3> lblOptions;
    std::array<QPushButton *, 2> Bouton;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;
    void keyPressEvent(QKeyEvent *evenement) override;

private:
    void construire();
    void Form_Load();
    void ChargerOptions();
    void imgOptions_Click(int index);
    void lblOptions_Click(int index);
    void Bouton_Click(int index);
    void Form_KeyDown(int touche);
    void cadre_MouseMove(int index);
    void apparenceSelecteur(int index, bool courant);

    Services &m_services;
};
