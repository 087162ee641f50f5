#pragma once

#include "auth/EchangeBureau.h"

#include <QList>
#include <QString>
#include <functional>
#include <optional>

// A mail account that the desktop's online accounts service holds, as its Account and Mail
// interfaces describe it.
struct CompteBureau
{
    // How the service gives its credentials.
    enum class Identifiants { JetonOAuth2, Passe };

    QString chemin;
    // The service's own id for the account (Account.Id): what the account file keeps.
    QString identifiant;
    QString fournisseur;
    QString adresse;
    QString hote;
    QString utilisateur;
    bool ssl = false;
    bool starttls = false;
    // The desktop lets this account skip the certificate check.
    bool erreursCertificatAcceptees = false;
    // The service says the user must sign in again in the desktop's settings.
    bool aReconnecter = false;
    Identifiants identifiants = Identifiants::Passe;
};

// The accounts of the desktop's online accounts service that can be read over IMAP, with a token
// or a password the service hands out. Nothing is asked before a call: the session bus is only
// reached when the user or an account needs it.
class ComptesBureau : public QObject
{
    Q_OBJECT

public:
    using Liste = std::optional<QList<CompteBureau>>;

    explicit ComptesBureau(QObject *parent = nullptr);

    void setDelaiMaximal(int millisecondes) { m_echange.setDelaiMaximal(millisecondes); }

    // Whether the service is on the session bus, running or started on demand; false when the
    // bus does not answer in time.
    void verifierPresence(std::function<void(bool)> suite);
    // The accounts, in the service's order of object paths; nothing when the service cannot be
    // reached or does not answer in time.
    void lister(std::function<void(const Liste &)> suite);
    void abandonner() { m_echange.abandonner(); }

    // The mail accounts among the objects of the service's object manager (its GetManagedObjects
    // reply); nothing when the reply is not one.
    static Liste comptesDe(const QDBusMessage &reponse);

private:
    EchangeBureau m_echange;
};
