#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

// The SASL mechanisms that carry a bearer token: OAUTHBEARER (RFC 7628) and the older XOAUTH2
// that some providers still offer alone.
enum class MecanismeSasl { OAuthBearer, XOAuth2 };

// The one to use among the names a server offers, in any case: OAUTHBEARER first.
std::optional<MecanismeSasl> mecanismePrefere(const QList<QByteArray> &offerts);
QByteArray nomMecanisme(MecanismeSasl mecanisme);
// The client's message, base64-encoded, that signs `utilisateur` in with the token.
QByteArray messageSasl(MecanismeSasl mecanisme, const QByteArray &utilisateur, const QByteArray &jeton,
                       const QString &hote, quint16 port);
