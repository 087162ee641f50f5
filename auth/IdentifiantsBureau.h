#pragma once

#include "auth/ComptesBureau.h"
#include "auth/Identifiants.h"

#include <QString>
#include <functional>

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
    // An access token that SASL cannot carry (a control character, a space, a letter beyond ASCII).
    static const QString TexteJetonIllisible;

    explicit IdentifiantsBureau(QObject *parent = nullptr);

    void setDelaiMaximal(int millisecondes) { m_echange.setDelaiMaximal(millisecondes); }

    // Asks for the credentials of the desktop account `identifiant`, for the server `hote` and the
    // user `utilisateur` only: an account that names others is not that one, and its credentials
    // go nowhere else. `suite` gets them, always later, never from inside this call. A request
    // under way is dropped first.
    void demander(const QString &identifiant, const QString &hote, const QString &utilisateur,
                  std::function<void(const Identifiants &)> suite);
    void abandonner() { m_echange.abandonner(); }

private:
    void assurer(const CompteBureau &compte);
    void obtenir(const CompteBureau &compte);
    void conclure(const Identifiants &identifiants);
    // The error line of a call the service refused or never answered.
    static QString texteDeRefus(const QDBusMessage &reponse);

    EchangeBureau m_echange;
    std::function<void(const Identifiants &)> m_suite;
};
