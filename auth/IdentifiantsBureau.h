#pragma once

#include "auth/ComptesBureau.h"

#include <QString>
#include <functional>

// What the desktop's online accounts service gave for one sign-in: a password, an access token
// for SASL, or the account's error line. Used at once and never kept anywhere.
struct IdentifiantsObtenus
{
    enum class Genre { Passe, JetonAcces, Erreur };

    Genre genre = Genre::Erreur;
    QString secret;
    QString texteErreur;
};

// The credentials of an account kept by the desktop (authentification=BUREAU): at each sign-in,
// the service is asked to make sure its credentials are fresh (EnsureCredentials), then for an
// OAuth2 access token or the IMAP password, all under one time limit.
class IdentifiantsBureau : public QObject
{
    Q_OBJECT

public:
    static const QString TexteIntrouvable;
    static const QString TexteInaccessibles;
    static const QString TexteAReconnecter;

    explicit IdentifiantsBureau(QObject *parent = nullptr);

    void setDelaiMaximal(int millisecondes) { m_echange.setDelaiMaximal(millisecondes); }

    // Asks for the credentials of the desktop account `identifiant`, for the server `hote` and the
    // user `utilisateur` only: an account that names others is not that one, and its credentials
    // go nowhere else. `suite` gets them, always later, never from inside this call. A request
    // under way is dropped first.
    void demander(const QString &identifiant, const QString &hote, const QString &utilisateur,
                  std::function<void(const IdentifiantsObtenus &)> suite);
    void abandonner() { m_echange.abandonner(); }

private:
    void assurer(const CompteBureau &compte);
    void obtenir(const CompteBureau &compte);
    void conclure(const IdentifiantsObtenus &identifiants);
    // The error line of a call the service refused or never answered.
    static QString texteDeRefus(const QDBusMessage &reponse);

    EchangeBureau m_echange;
    std::function<void(const IdentifiantsObtenus &)> m_suite;
};
