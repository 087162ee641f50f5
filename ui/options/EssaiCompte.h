#pragma once

#include "auth/FabriqueIdentifiants.h"
#include "store/FichierComptes.h"

#include <QObject>
#include <QString>

class DialogueCompte;
class QPushButton;
class QWidget;
class Services;

// The accounts page's test: the Tester button, one check of the values typed against the server
// as the check cycle would make it, the pointer busy meanwhile, and a message of what the server
// answered. A certificate that the check refused is described to the user, who may trust it for
// an account that signs in with a password; the test then runs again with it. The page answers
// the button with the account to test, and keeps the trust.
class EssaiCompte : public QObject
{
    Q_OBJECT

public:
    // The button is placed on `page` at the end of the row of the page's buttons.
    EssaiCompte(Services &services, QWidget *page);
    ~EssaiCompte() override;

    // The button serves while the boxes hold a whole account and no test is under way.
    void setSaisieComplete(bool complete);
    void tester(const Compte &compte);

    QPushButton *cmdTester;

Q_SIGNALS:
    // The user trusts the certificate, of fingerprint `empreinte`, that the server of the account
    // tested showed; the test runs again with it once this returns.
    void confianceAccordee(const Compte &compte, const QString &empreinte);

private:
    void essaiTermine();
    // Offers to trust the certificate that the test refused; once trusted, it is tested again.
    void proposerConfiance();
    void actualiserBouton();

    Services &m_services;
    QWidget *m_page;
    // The test finds the credentials of the values typed as the checks do.
    FabriqueIdentifiants m_identifiants;
    // The check; a child, so that closing the window abandons it.
    DialogueCompte *m_essai;
    // The account of the test under way or just ended: the boxes may change meanwhile.
    Compte m_compteEssaye;
    bool m_enCours = false;
    bool m_saisieComplete = false;
};
