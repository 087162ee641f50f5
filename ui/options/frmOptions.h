#pragma once

#include "plateforme/EtiquetteCliquable.h"

#include <QDialog>
#include <array>
#include <functional>

class PageComptes;
class PageMessagerie;
class PageParametres;
class QFrame;
class QPushButton;
class Services;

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
    // `suivre` connects what follows the settings to the new window before it shows.
    static void afficher(Services &services, const std::function<void(const frmOptions &)> &suivre);

    explicit frmOptions(Services &services);

    // The page on view, -1 before any is shown.
    int pageVisible() const;

    PageComptes *pageComptes;
    PageMessagerie *pageMessagerie;
    PageParametres *pageParametres;
    std::array<QFrame *, 3> cadre;
    std::array<EtiquetteCliquable *, 3> imgOptions;
    std::array<EtiquetteCliquable *, 3> lblOptions;
    std::array<QPushButton *, 2> Bouton;

Q_SIGNALS:
    // The mail program was saved, or an attempt failed part way: its captions follow the store.
    void messagerieEnregistree();
    // The parameters were saved: the display time in the slide's ticks (tenths of a second) and
    // the interval between checks in seconds, as chosen; the immediate mode's setting is stored.
    void parametresEnregistres(qint32 dureeAffichage, qint32 intervalleVerification);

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
