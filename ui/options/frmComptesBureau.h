#pragma once

#include "auth/ComptesBureau.h"

#include <QDialog>
#include <QList>

class QListWidget;
class QPushButton;

// The small list of the desktop's mail accounts, one line each (address and provider), from which
// the user picks the one the accounts page is to use.
class frmComptesBureau : public QDialog
{
    Q_OBJECT

public:
    frmComptesBureau(const QList<CompteBureau> &comptes, QWidget *parent);

    QListWidget *lstComptesBureau;
    QPushButton *cmdChoisir;
    QPushButton *cmdAnnuler;

Q_SIGNALS:
    void compteChoisi(const CompteBureau &compte);

private:
    void cmdChoisir_Click();

    QList<CompteBureau> m_comptes;
};
