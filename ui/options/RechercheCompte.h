#pragma once

#include "discover/Fournisseurs.h"
#include "discover/ReglageTrouve.h"

#include <QObject>

class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class RechercheReglages;
class Services;

// The accounts page's controls that find an account's settings from its e-mail address alone: the
// address box and the button that starts the search, or cancels it while it runs. It saves
// nothing; the page fills its boxes from what is found, with a server outside the address's
// domain only once the user has agreed to it.
class RechercheCompte : public QObject
{
    Q_OBJECT

public:
    // The label, the box and the button are placed on `page` one under the other, from
    // (`gauche`, `haut`) in twips, 2115 wide and 1065 high in all.
    RechercheCompte(Services &services, QWidget *page, int gauche, int haut);

    bool enCours() const;

    QLineEdit *txtAdresse;
    QPushButton *cmdRechercher;

Q_SIGNALS:
    // Settings found that a password account can use.
    void reglagesTrouves(const ReglageTrouve &reglage);
    // Settings found at a provider that takes no password, with its authorization settings.
    void autorisationRequise(const ReglageTrouve &reglage, const Fournisseur &fournisseur);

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
    // The providers files as the search under way read them.
    Fournisseurs m_fournisseurs;
};
