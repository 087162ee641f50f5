#pragma once

#include <QFrame>
#include <array>

class DemandeTrousseau;
class PageComptes;
class TransfertTrousseau;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class Services;

// The parameters page of the options window: check interval, accounts to check, display time,
// sound, the conditions under which the notification window stays hidden, log-on start and
// where the passwords live.
class PageParametres : public QFrame
{
    Q_OBJECT

public:
    enum Option { TousLesComptes, ComptesChoisis };
    enum BoutonSon { ParcourirSon, Apercu };

    PageParametres(Services &services, const PageComptes &pageComptes, QWidget *parent);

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
    QCheckBox *chkImmediat;
    QCheckBox *chkDemarrage;
    QCheckBox *chkTrousseau;
    QPushButton *cmdValiderParametres;

Q_SIGNALS:
    // Saving needs at least one account: the accounts page is to come to the front.
    void comptesManquants();
    // The parameters were saved: the display time in the slide's ticks (tenths of a second) and
    // the interval between checks in seconds, as chosen; the immediate mode's setting is stored.
    void parametresEnregistres(qint32 dureeAffichage, qint32 intervalleVerification);

private:
    void construire();
    void cmdValiderParametres_Click();
    void optVerification_Click(int index);
    void cmdSon_Click(int index);
    void txtSon_Change();

    bool pageValide();
    void enregistrer();
    // Says what was saved, or what could not be, one line each; then what the keyring move noted.
    void conclure(const QStringList &echecs, const QStringList &remarques);
    // Asks whether a keyring answers; the box is usable only once one has.
    void sonderTrousseau();
    // The passwords are to move, into the keyring or back into the file: the box changed, or
    // some are left in the file from an earlier move.
    bool transfertDemande() const;
    // Lists the accounts of the accounts page, ticked after their `verification` key when asked.
    void remplirVerification(bool cochesDuFichier);
    bool auMoinsUnCompteCoche() const;

    Services &m_services;
    const PageComptes &m_pageComptes;
    DemandeTrousseau *m_sonde;
    TransfertTrousseau *m_transfert;
};
