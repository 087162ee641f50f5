#pragma once

#include "auth/ComptesBureau.h"

#include <QObject>

class QPushButton;
class QWidget;
class Services;

// The accounts page's button that takes an account from the desktop's online accounts: it lists
// their mail accounts in a small window and hands the page the one the user picks, once it is
// one that Vigipost can use as it is (encrypted, its certificate checked). Disabled, with the
// reason in its tooltip, where the service is not on the session bus.
class ChoixCompteBureau : public QObject
{
    Q_OBJECT

public:
    static const QString InfobulleDisponible;
    static const QString InfobulleIndisponible;

    // The button is placed on `page` at (`gauche`, `haut`) in twips, `largeur` wide.
    ChoixCompteBureau(Services &services, QWidget *page, int gauche, int haut, int largeur);
    ~ChoixCompteBureau() override;

    ComptesBureau &service() { return *m_service; }

    QPushButton *cmdComptesBureau;

Q_SIGNALS:
    void compteChoisi(const CompteBureau &compte);

private:
    void cmdComptesBureau_Click();
    void presence(bool presente);
    void listeRecue(const ComptesBureau::Liste &liste);
    // Hands the account to the page, or says why Vigipost cannot use it.
    void choisir(const CompteBureau &compte);
    // Says what makes the account unusable (`defaut`, after its name) and what to change where
    // (`remede`, before the desktop settings' name).
    void refuser(const CompteBureau &compte, const QString &defaut, const QString &remede);

    Services &m_services;
    QWidget *m_page;
    ComptesBureau *m_service;
    // The list is asked for: the pointer shows it.
    bool m_listeDemandee = false;
};
