#pragma once

#include <QObject>
#include <QString>

class QLineEdit;

// The sign-in through the desktop's online accounts on the accounts page: the account's
// credentials come from the desktop at each check, so the password box stays empty and locked,
// saying so. Another server or user in the boxes ends it: the desktop's credentials never go to
// a server that it did not name.
class ConnexionParBureau : public QObject
{
    Q_OBJECT

public:
    ConnexionParBureau(QLineEdit *txtPasse, const QLineEdit *txtServeur, const QLineEdit *txtUtilisateur,
                       QObject *parent);

    // The boxes show the desktop's account `identifiant`, for the server and user they hold.
    void suivre(const QString &identifiant);
    void quitter();
    bool actif() const { return !m_identifiant.isEmpty(); }
    const QString &identifiant() const { return m_identifiant; }

Q_SIGNALS:
    // The boxes show a desktop's account, or no longer do.
    void change();

private:
    QLineEdit *m_passe;
    const QLineEdit *m_serveur;
    const QLineEdit *m_utilisateur;
    // The desktop's account shown, with the server and user it names; none when empty.
    QString m_identifiant;
    QString m_serveurNomme;
    QString m_utilisateurNomme;
};
