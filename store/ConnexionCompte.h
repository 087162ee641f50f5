#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>
#include <optional>

struct Compte;

// How an account reaches its server: the protocol, the host, the port and the security of the
// connection, with the fingerprint of the one certificate the user chose to trust, if any, and how
// it signs in. Read from the keys "protocole", "securite", "port", "empreinte" and
// "authentification" of the account's section.
struct ConnexionCompte
{
    enum class Protocole { Pop3, Imap };
    enum class Securite { Aucune, Ssl, StartTls };
    // A password, or a bearer token from an authorization (OAuth2), or either as the desktop's
    // online accounts give it at each sign-in (Bureau).
    enum class Authentification { Passe, OAuth2, Bureau };

    Protocole protocole = Protocole::Pop3;
    QString hote;
    quint16 port = 110;
    Securite securite = Securite::Aucune;
    // The SHA-256 digest of the trusted certificate (32 bytes); empty when none.
    QByteArray empreinte;
    Authentification authentification = Authentification::Passe;

    // Nothing when a value is not one the account file may hold: an unknown protocol, security or
    // authentication, a port that is not a number from 1 to 65535, a fingerprint that is not 64
    // hexadecimal digits, or a token to send in clear. Such an account must get no connection at
    // all, never a clear one.
    static std::optional<ConnexionCompte> lire(const Compte &compte);
    // The account's line when lire() finds nothing.
    static const QString TexteReglageIncorrect;

    // "" (a file written before IMAP existed) is POP3.
    static std::optional<Protocole> lireProtocole(const QString &valeur);
    static QString texteProtocole(Protocole protocole);
    static std::optional<Securite> lireSecurite(const QString &valeur);
    static QString texteSecurite(Securite securite);
    static quint16 portParDefaut(Protocole protocole, Securite securite);
    // The port as typed or stored: digits only, 1 to 65535; "" is the usual one.
    static std::optional<quint16> lirePort(const QString &valeur, Protocole protocole, Securite securite);
    // 64 hexadecimal digits, in either case, with or without ":" between the bytes; "" is none.
    static std::optional<QByteArray> lireEmpreinte(const QString &valeur);
    // As the account file stores it: upper-case hexadecimal digits without separators.
    static QString texteEmpreinte(const QByteArray &empreinte);
    // "" (a file written before authorizations existed) is the password.
    static std::optional<Authentification> lireAuthentification(const QString &valeur);
    static QString texteAuthentification(Authentification authentification);
};
