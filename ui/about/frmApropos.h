#pragma once

#include <QDialog>
#include <array>

class EtiquetteCliquable;
class QKeyEvent;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QToolButton;
class Services;

// The about box: the program's name, version and description, how long it has been in use,
// the author's addresses, the licence, the registration questionnaire and the system
// information. Every key closes it, except F1 which opens its help page, Tab and Shift+Tab which
// move the focus, and Space or Enter on a button or a link, which press it.
class frmApropos : public QDialog
{
    Q_OBJECT

public:
    explicit frmApropos(Services &services, QWidget *parent = nullptr);

    // Shows a new about box modally over the given window.
    static void afficher(Services &services, QWidget *parent);

    QLabel *lblTitle;
    QLabel *lblVersion;
    QPlainTextEdit *txtInformations;
    EtiquetteCliquable *lblJours;
    std::array<EtiquetteCliquable *, 2> lblUrl;
    std::array<QToolButton *, 2> cmdLicence;
    QPushButton *cmdSysInfo;
    QPushButton *cmdOK;
    QLabel *Label1;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void construire();
    void Form_Load();
    // True when the key was used here.
    bool Form_KeyDown(QKeyEvent *evenement);
    // Presses the button or the link that has the focus; false when it is neither.
    bool activerControleCourant();
    void cmdLicence_Click(int index);
    void lblJours_Click();
    void lblUrl_Click(int index);
    void StartSysInfo();

    Services &m_services;
};
