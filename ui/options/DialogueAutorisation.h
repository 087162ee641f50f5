#pragma once

#include "auth/ParametresOAuth2.h"

#include <QDialog>
#include <QString>
#include <QStringList>

class AutorisationAppareil;
class AutorisationNavigateur;
class QLabel;
class QLineEdit;
class QPushButton;
class Services;

// The small window in which the user approves Vigipost at the provider. Where the provider
// offers the device grant, it shows the page to open and the code to type there, with a button
// for each; otherwise it opens the browser on the provider's page and waits for it to come back.
// A status line says where things stand and why they failed; Annuler ends the approval at any
// step. Accepted once the provider has given a refresh token (accordee).
class DialogueAutorisation : public QDialog
{
    Q_OBJECT

public:
    DialogueAutorisation(Services &services, const QString &nomFournisseur, const ParametresOAuth2 &parametres,
                         const QStringList &portees, QWidget *parent);

    // Starts the approval; the browser opens at once for the code grant.
    void demarrer();
    void done(int resultat) override;

    QLabel *lblConsigne;
    QLineEdit *txtAdresse;
    QLineEdit *txtCode;
    QPushButton *cmdOuvrir;
    QPushButton *cmdCopier;
    QLabel *lblEtat;
    QPushButton *cmdAnnuler;
    // The grant under way: one of the two, the other is null.
    AutorisationAppareil *appareil = nullptr;
    AutorisationNavigateur *navigateur = nullptr;

Q_SIGNALS:
    // A secret: the receiver keeps it, never shows it.
    void accordee(const QString &jetonRafraichissement);

private:
    void construire();
    void codeRecu(const QUrl &adresse, const QString &code);
    void cmdOuvrir_Click();
    void cmdCopier_Click();
    void reussie(const QString &jeton);
    void echouee(const QString &message);

    Services &m_services;
    QString m_nomFournisseur;
    ParametresOAuth2 m_parametres;
    QStringList m_portees;
    // The page the user opens: the device grant's, or the provider's page for the code grant.
    QUrl m_adresse;
};
