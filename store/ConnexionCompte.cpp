#include "store/ConnexionCompte.h"

#include "store/FichierComptes.h"

#include <QCryptographicHash>

namespace {

const QString Ssl = QStringLiteral("SSL");
const QString StartTls = QStringLiteral("STARTTLS");
const QString Aucune = QStringLiteral("AUCUNE");
const QString Pop3 = QStringLiteral("POP3");
const QString Imap = QStringLiteral("IMAP");
const QString Passe = QStringLiteral("PASSE");
const QString OAuth2 = QStringLiteral("OAUTH2");
const QString Bureau = QStringLiteral("BUREAU");

bool chiffresSeulement(const QString &texte)
{
    return !texte.isEmpty()
           && std::all_of(texte.cbegin(), texte.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

}

const QString ConnexionCompte::TexteReglageIncorrect =
    QStringLiteral(" [ERREUR: réglage de sécurité ou port incorrect]");

std::optional<ConnexionCompte> ConnexionCompte::lire(const Compte &compte)
{
    const auto protocole = lireProtocole(compte.protocole);
    const auto securite = lireSecurite(compte.securite);
    if (!protocole || !securite)
        return std::nullopt;
    const auto port = lirePort(compte.port, *protocole, *securite);
    const auto empreinte = lireEmpreinte(compte.empreinte);
    const auto authentification = lireAuthentification(compte.authentification);
    if (!port || !empreinte || !authentification)
        return std::nullopt;
    // A bearer token is worth a password for its lifetime, and is never worth less protection.
    if (*authentification != Authentification::Passe && *securite == Securite::Aucune)
        return std::nullopt;
    return ConnexionCompte{*protocole, compte.serveur, *port, *securite, *empreinte, *authentification};
}

std::optional<ConnexionCompte::Protocole> ConnexionCompte::lireProtocole(const QString &valeur)
{
    if (valeur.isEmpty() || valeur == Pop3)
        return Protocole::Pop3;
    if (valeur == Imap)
        return Protocole::Imap;
    return std::nullopt;
}

QString ConnexionCompte::texteProtocole(Protocole protocole)
{
    return protocole == Protocole::Imap ? Imap : Pop3;
}

std::optional<ConnexionCompte::Securite> ConnexionCompte::lireSecurite(const QString &valeur)
{
    if (valeur.isEmpty() || valeur == Aucune)
        return Securite::Aucune;
    if (valeur == Ssl)
        return Securite::Ssl;
    if (valeur == StartTls)
        return Securite::StartTls;
    return std::nullopt;
}

QString ConnexionCompte::texteSecurite(Securite securite)
{
    switch (securite) {
    case Securite::Ssl:
        return Ssl;
    case Securite::StartTls:
        return StartTls;
    case Securite::Aucune:
        break;
    }
    return Aucune;
}

quint16 ConnexionCompte::portParDefaut(Protocole protocole, Securite securite)
{
    if (protocole == Protocole::Imap)
        return securite == Securite::Ssl ? 993 : 143;
    return securite == Securite::Ssl ? 995 : 110;
}

std::optional<quint16> ConnexionCompte::lirePort(const QString &valeur, Protocole protocole, Securite securite)
{
    if (valeur.isEmpty())
        return portParDefaut(protocole, securite);
    // Five digits at most: no leading zeros can make a longer text pass, and no overflow.
    if (!chiffresSeulement(valeur) || valeur.size() > 5)
        return std::nullopt;
    const int port = valeur.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return quint16(port);
}

std::optional<QByteArray> ConnexionCompte::lireEmpreinte(const QString &valeur)
{
    if (valeur.isEmpty())
        return QByteArray();
    QString chiffres = valeur;
    chiffres.remove(QLatin1Char(':'));
    const int longueur = QCryptographicHash::hashLength(QCryptographicHash::Sha256) * 2;
    const bool hexadecimal = std::all_of(chiffres.cbegin(), chiffres.cend(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
    });
    if (chiffres.size() != longueur || !hexadecimal)
        return std::nullopt;
    return QByteArray::fromHex(chiffres.toLatin1());
}

QString ConnexionCompte::texteEmpreinte(const QByteArray &empreinte)
{
    return QString::fromLatin1(empreinte.toHex().toUpper());
}

std::optional<ConnexionCompte::Authentification> ConnexionCompte::lireAuthentification(const QString &valeur)
{
    if (valeur.isEmpty() || valeur == Passe)
        return Authentification::Passe;
    if (valeur == OAuth2)
        return Authentification::OAuth2;
    if (valeur == Bureau)
        return Authentification::Bureau;
    return std::nullopt;
}

QString ConnexionCompte::texteAuthentification(Authentification authentification)
{
    if (authentification == Authentification::Bureau)
        return Bureau;
    return authentification == Authentification::OAuth2 ? OAuth2 : Passe;
}
