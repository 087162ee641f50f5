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
    // The provider's name, for the messages, and the mail servers that may receive its tokens, in
    // lower case: its entry's "hotes_autorises", or else its IMAP and POP3 servers.
    QString fournisseur;
    QStringList hotes;

    // `hote` is one of `hotes`, whole (a neighbour in the same domain is another server), letter
    // case, blanks around it and a final dot aside.
    bool hoteAutorise(const QString &hote) const;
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
