#pragma once

#include <QTimer>
#include <QWidget>

class InstanceUnique;
class QFrame;
class QLabel;
class Services;

// The splash window that starts the program: refuses a second instance, prepares the settings,
// and hands over to the notification window at its second one-second tick.
class frmIntro : public QWidget
{
    Q_OBJECT

public:
    frmIntro(Services &services, InstanceUnique &instance, QWidget *parent = nullptr);

    // False when another instance runs, or when the single-instance lock cannot be taken: the
    // user was told, and the caller ends the process.
    bool Form_Load();
    void Timer1_Timer();

    qint16 compteur() const { return m_compteur; }
    QLabel *lblTitre;
    QLabel *lblVersion;

Q_SIGNALS:
    // The splash has closed: the notification window takes over.
    void dechargee();

private:
    Services &m_services;
    InstanceUnique &m_instance;
    QFrame *Shape1;
    QTimer Timer1;
    qint16 m_compteur = 0;
};
