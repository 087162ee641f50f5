#include "check/MessagesSasl.h"

#include "check/EffacementSecrets.h"

std::optional<MecanismeSasl> mecanismePrefere(const QList<QByteArray> &offerts)
{
    for (MecanismeSasl mecanisme : {MecanismeSasl::OAuthBearer, MecanismeSasl::XOAuth2}) {
        for (const QByteArray &offert : offerts) {
            if (offert.toUpper() == nomMecanisme(mecanisme))
                return mecanisme;
        }
    }
    return std::nullopt;
}

QByteArray nomMecanisme(MecanismeSasl mecanisme)
{
    return mecanisme == MecanismeSasl::OAuthBearer ? QByteArrayLiteral("OAUTHBEARER") : QByteArrayLiteral("XOAUTH2");
}

QByteArray messageSasl(MecanismeSasl mecanisme, const QByteArray &utilisateur, const QByteArray &jeton,
                       const QString &hote, quint16 port)
{
    QByteArray porteur = "auth=Bearer " + jeton + "\x01\x01";
    QByteArray message;
    if (mecanisme == MecanismeSasl::XOAuth2) {
        message = "user=" + utilisateur + '\x01' + porteur;
    } else {
        // The GS2 header names the user; "," and "=" in a name are written =2C and =3D.
        QByteArray nom = utilisateur;
        nom.replace('=', "=3D").replace(',', "=2C");
        message = "n,a=" + nom + ",\x01host=" + hote.toUtf8() + "\x01port=" + QByteArray::number(port) + '\x01' + porteur;
    }
    const QByteArray encode = message.toBase64();
    effacerSecret(porteur);
    effacerSecret(message);
    return encode;
}
