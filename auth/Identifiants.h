#pragma once

#include <QString>
#include <algorithm>

// What an account's credentials source gives for one sign-in: a password, an access token for
// SASL, or the result line saying why there is neither. Used at once and never kept anywhere.
struct Identifiants
{
    enum class Genre { Passe, JetonAcces, Erreur };
    // Why there is nothing to send.
    enum class Echec {
        // The keyring, the authorization service or the desktop could not give them now.
        Indisponibles,
        // The account file holds what no sign-in can use.
        Reglage,
        // The approval behind the token is gone: only the user, approving again, can mend it, so
        // asking again meanwhile is pointless.
        ApprobationPerdue,
    };

    Genre genre = Genre::Erreur;
    QString secret;
    QString texteErreur;
    Echec echec = Echec::Indisponibles;

    static Identifiants passe(const QString &passe) { return {Genre::Passe, passe, {}, {}}; }
    static Identifiants jeton(const QString &jetonAcces) { return {Genre::JetonAcces, jetonAcces, {}, {}}; }
    static Identifiants erreur(const QString &texte, Echec echec = Echec::Indisponibles)
    {
        return {Genre::Erreur, {}, texte, echec};
    }

    // Visible ASCII only (RFC 6750's token characters and a little more): an access token goes
    // inside SASL messages whose fields control characters would cut, whoever gave it.
    static bool jetonEnvoyable(const QString &jeton)
    {
        return !jeton.isEmpty() && std::all_of(jeton.cbegin(), jeton.cend(), [](QChar c) {
            return c.unicode() > 0x20 && c.unicode() < 0x7f;
        });
    }
};
