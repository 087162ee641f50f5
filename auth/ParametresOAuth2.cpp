#include "auth/ParametresOAuth2.h"

#include "auth/IdentifiantsApplication.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonObject>

namespace {

// Each reader gives nothing at the first fault, which it tells in `erreur`.

std::optional<QUrl> adresseLue(const QJsonObject &objet, const QString &cle, bool facultative, QString &erreur)
{
    const QJsonValue valeur = objet.value(cle);
    if (valeur.isUndefined() && facultative)
        return QUrl();
    const QUrl adresse(valeur.toString(), QUrl::StrictMode);
    const QString schema = adresse.scheme();
    if (!valeur.isString() || !adresse.isValid() || adresse.host().isEmpty()
        || (schema != QLatin1String("https") && schema != QLatin1String("http"))) {
        erreur = QStringLiteral("« ") + cle + QStringLiteral(" » doit être une adresse http:// ou https://");
        return std::nullopt;
    }
    return adresse;
}

std::optional<QStringList> porteesLues(const QJsonObject &portees, const QString &cle, QString &erreur)
{
    const QJsonValue valeur = portees.value(cle);
    QStringList liste;
    if (valeur.isUndefined())
        return liste;
    const QJsonArray elements = valeur.toArray();
    for (const QJsonValue &element : elements) {
        const QString portee = element.toString();
        // A scope is a token without blanks (RFC 6749, 3.3): the request joins them with spaces.
        if (!element.isString() || portee.isEmpty() || portee.contains(QLatin1Char(' '))) {
            liste.clear();
            break;
        }
        liste.append(portee);
    }
    if (!valeur.isArray() || liste.size() != elements.size()) {
        erreur = QStringLiteral("« scopes.") + cle + QStringLiteral(" » doit être une liste de portées sans blanc");
        return std::nullopt;
    }
    return liste;
}

}

bool ParametresOAuth2::adresseAcceptee(const QUrl &adresse)
{
    if (adresse.scheme() == QLatin1String("https"))
        return !adresse.host().isEmpty();
    // Only a literal loopback address: a name could resolve anywhere.
    const QHostAddress hote(adresse.host());
    return adresse.scheme() == QLatin1String("http") && !hote.isNull() && hote.isLoopback();
}

bool ParametresOAuth2::hoteAutorise(const QString &hote) const
{
    QString nom = hote.trimmed().toLower();
    if (nom.endsWith(QLatin1Char('.')))
        nom.chop(1);
    return !nom.isEmpty() && hotes.contains(nom);
}

LectureOAuth2 ParametresOAuth2::lire(const QJsonValue &valeur, const QString &idFournisseur)
{
    LectureOAuth2 lecture;
    if (!valeur.isObject()) {
        lecture.erreur = QStringLiteral("« oauth2 » doit être un objet");
        return lecture;
    }
    const QJsonObject objet = valeur.toObject();
    QString &erreur = lecture.erreur;
    const auto autorisation = adresseLue(objet, QStringLiteral("authorization_endpoint"), false, erreur);
    const auto jeton = autorisation ? adresseLue(objet, QStringLiteral("token_endpoint"), false, erreur) : std::nullopt;
    const auto appareil =
        jeton ? adresseLue(objet, QStringLiteral("device_authorization_endpoint"), true, erreur) : std::nullopt;
    if (!appareil)
        return lecture;
    const QJsonValue client = objet.value(QStringLiteral("client_id"));
    const QJsonValue source = objet.value(QStringLiteral("source"));
    const QJsonValue portees = objet.value(QStringLiteral("scopes"));
    if (!client.isUndefined() && !client.isString())
        erreur = QStringLiteral("« client_id » doit être un texte");
    else if (!source.isUndefined() && !source.isString())
        erreur = QStringLiteral("« source » doit être un texte");
    else if (!portees.isObject())
        erreur = QStringLiteral("« scopes » doit être un objet {\"imap\": [ ... ], \"pop3\": [ ... ]}");
    if (!erreur.isEmpty())
        return lecture;
    const auto imap = porteesLues(portees.toObject(), QStringLiteral("imap"), erreur);
    const auto pop3 = imap ? porteesLues(portees.toObject(), QStringLiteral("pop3"), erreur) : std::nullopt;
    if (!pop3)
        return lecture;
    for (const QUrl &adresse : {*autorisation, *jeton, *appareil}) {
        if (!adresse.isEmpty() && !adresseAcceptee(adresse)) {
            lecture.refus = QStringLiteral("l'adresse <") + adresse.toDisplayString()
                            + QStringLiteral("> n'est pas en https:// et ne désigne pas cette machine");
            return lecture;
        }
    }
    ParametresOAuth2 parametres;
    parametres.autorisation = *autorisation;
    parametres.jeton = *jeton;
    parametres.appareil = *appareil;
    parametres.identifiantClient = client.toString().trimmed();
    if (parametres.identifiantClient.isEmpty())
        parametres.identifiantClient = identifiantApplication(idFournisseur);
    parametres.porteesImap = *imap;
    parametres.porteesPop3 = *pop3;
    parametres.source = source.toString();
    lecture.parametres = parametres;
    return lecture;
}
