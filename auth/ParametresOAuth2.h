#pragma once

#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// How a provider lets a program sign in on its users' behalf: the "oauth2" object of its entry in
// the providers file, with the metadata names of authorization servers (RFC 8414) and of the
// device grant (RFC 8628).
struct LectureOAuth2;

struct ParametresOAuth2
{
    QUrl autorisation;  // authorization_endpoint
    QUrl jeton;         // token_endpoint
    QUrl appareil;      // device_authorization_endpoint; empty when the provider has no device grant
    // client_id; empty when neither the entry nor this build has one for the provider.
    QString identifiantClient;
    QStringList porteesImap; // scopes.imap
    QStringList porteesPop3; // scopes.pop3
    QString source;          // where these settings were read

    // HTTPS, or plain HTTP to a loopback address (a local authorization server).
    static bool adresseAcceptee(const QUrl &adresse);

    // `idFournisseur` chooses the client id this build carries when the object gives none.
    static LectureOAuth2 lire(const QJsonValue &valeur, const QString &idFournisseur);
};

// What reading an "oauth2" object gives. A fault of form (`erreur`) breaks the whole file, as any
// other; an endpoint that would carry secrets in clear off this machine (`refus`) only drops this
// object, and the entry keeps its servers.
struct LectureOAuth2
{
    std::optional<ParametresOAuth2> parametres;
    QString erreur;
    QString refus;
};
