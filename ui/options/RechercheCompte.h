#pragma once

#include "discover/ReglageTrouve.h"

#include <QObject>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class RechercheReglages;
class Services;

// The accounts page's row that finds an account's settings from its e-mail address alone: the
// address box and the button that starts the search, or cancels it while it runs. It saves
// nothing; the page fills its boxes from what is found.
class RechercheCompte : public QObject
{
    Q_OBJECT

public:
    // The row is placed on `page` with its boxes' top at `haut` (twips).
    RechercheCompte(Services &services, QWidget *page, int haut);

    bool enCours() const;

    QLineEdit *txtAdresse;
    QPushButton *cmdRechercher;

Q_SIGNALS:
    // Settings found that a password account can use.
    void reglagesTrouves(const ReglageTrouve &reglage);

private:
    void cmdRechercher_Click();
    void rechercher();
    void recherchePrete(bool enCours);
    void trouve(const ReglageTrouve &reglage);
    void rienTrouve();

    Services &m_services;
    QWidget *m_page;
    // The search under way or last ended; made again at each start, so that a corrected
    // providers file counts at once.
    RechercheReglages *m_recherche = nullptr;
};
