#pragma once

#include "store/ConnexionCompte.h"

#include <QObject>
#include <QString>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;
class Services;

// The accounts page's server boxes: the protocol, the server's name with an example that follows
// the protocol, the security of the connection and the port, which follows them while it is a
// usual one. It checks what they hold before the account is saved or tested, and asks before a
// password travels in clear to another machine.
class ZoneServeur : public QObject
{
    Q_OBJECT

public:
    // Placed on `page` on the server's row and the security's row, in the keyboard's order.
    ZoneServeur(Services &services, QWidget *page);

    std::optional<ConnexionCompte::Protocole> protocoleChoisi() const;
    std::optional<ConnexionCompte::Securite> securiteChoisie() const;
    // The chosen protocol's example server and its name in the messages ("pop", "imap"); POP3's
    // while none is chosen.
    QString exempleServeur() const;
    QString nomDuServeur() const;
    // Shows a protocol and a security mode (none for an unknown one) and a port; "" shows their
    // usual one.
    void afficher(std::optional<ConnexionCompte::Protocole> protocole,
                  std::optional<ConnexionCompte::Securite> securite, const QString &port);
    // A protocol and a security mode are chosen, an encrypted one for an account that signs in
    // without a password (`facon`: by authorization or through the desktop), and the port box,
    // trimmed, is empty or a port number; otherwise says so.
    bool connexionValide(ConnexionCompte::Authentification facon);
    // A clear connection to another machine is saved or tested only once the user has agreed to
    // it; `verbe` names what the user asked: "enregistrer", "tester".
    bool connexionEnClairAcceptee(const QString &nom, const QString &verbe);

    QComboBox *cboProtocole;
    QLabel *lblExempleServeur;
    QLineEdit *txtServeur;
    QComboBox *cboSecurite;
    QLineEdit *txtPort;

private:
    void cboProtocole_Click();
    void cboSecurite_Click();
    void afficherExempleServeur();
    // A usual port in the port box follows the protocol and the security; a chosen one stays.
    void suivrePortHabituel();

    Services &m_services;
    QWidget *m_page;
};
