#pragma once

#include "store/FichierComptes.h"

#include <QObject>

class DemandeTrousseau;
class QLineEdit;
class QWidget;
class SecretsCompte;

// The sign-in by password on the accounts page: the password box and where what it shows comes
// from. It shows the selected account's saved password, from the file or, once it has answered,
// from the keyring, and knows whether the box still shows it untouched: a password that the
// keyring holds then stays there. Another server than the saved one empties the box, since the
// saved password was never given to it; the saved server shows it again.
class ConnexionParPasse : public QObject
{
    Q_OBJECT

public:
    // The box is placed on `page` on the password's row.
    ConnexionParPasse(const SecretsCompte &secrets, QWidget *page);

    // The saved account's password in the box, from the file or, later, the keyring.
    void afficherEnregistre(const Compte &compte);
    // The server box now holds `serveur` while the boxes show the saved account `enregistre`.
    void serveurEdite(const Compte &enregistre, const QString &serveur);
    // Forgets where the box's text came from and drops a keyring read under way; the text stays.
    void abandonner();
    // The same, and the box is emptied.
    void oublier();
    // The box still shows what the keyring holds for the saved account `enregistre`, and the
    // account typed, `saisi`, keeps that account's key.
    bool duTrousseau(const Compte &enregistre, const Compte &saisi) const;

    QLineEdit *txtPasse;

private:
    const SecretsCompte &m_secrets;
    // The saved account's password, read from the keyring.
    DemandeTrousseau *m_lecture;
    // The box shows the saved account's keyring password, untouched by the user.
    bool m_passeDuTrousseau = false;
    // The box shows the saved account's password (from the file or the keyring), untouched by
    // the user.
    bool m_passeEnregistre = false;
    // The box was emptied for another server, and the user typed nothing in it since.
    bool m_passeRetire = false;
};
