#pragma once

#include <QFrame>
#include <array>

class PageComptes;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class Services;
class frmMail;

// The parameters page of the options window: check interval, accounts to check, display time,
// sound, log-on start and the two conditions under which the notification window stays hidden.
class PageParametres : public QFrame
{
    Q_OBJECT

public:
    enum Option { TousLesComptes, ComptesChoisis };
    enum BoutonSon { ParcourirSon, Apercu };

    PageParametres(Services &services, frmMail &fenetre, const PageComptes &pageComptes, QWidget *parent);

    // Fills the page from the settings store and the accounts listed on the accounts page.
    void charger();

    QComboBox *cboTempsMinutes;
    std::array<QRadioButton *, 2> optVerification;
    QListWidget *lstVerification;
    QComboBox *cboTempsSecondes;
    QLineEdit *txtSon;
    std::array<QPushButton *, 2> cmdSon;
    QCheckBox *chkConnexionInactive;
    QCheckBox *chkAffichage;
    QCheckBox *chkNouveauxSeulement;
    QCheckBox *chkDemarrage;
    QPushButton *cmdValiderParametres;

Q_SIGNALS:
    // Saving needs at least one account: the accounts page is to come to the front.
    void comptesManquants();

private:
    void construire();
    void cmdValiderParametres_Click();
    void optVerification_Click(int index);
    void cmdSon_Click(int index);
    void txtSon_Change();

    bool pageValide();
    void enregistrer();
    // Lists the accounts of the accounts page, ticked after their `verification` key when asked.
    void remplirVerification(bool cochesDuFichier);
    bool auMoinsUnCompteCoche() const;

    Services &m_services;
    frmMail &m_fenetre;
    const PageComptes &m_pageComptes;
};
