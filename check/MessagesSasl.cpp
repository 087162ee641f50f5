#include "check/MessagesSasl.h"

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
    const QByteArray porteur = "auth=Bearer " + jeton + "\x01\x01";
    if (mecanisme == MecanismeSasl::XOAuth2)
        return QByteArray("user=" + utilisateur + '\x01' + porteur).toBase64();
    // The GS2 header names the user; "," and "=" in a name are written =2C and =3D.
    QByteArray nom = utilisateur;
    nom.replace('=', "=3D").replace(',', "=2C");
    return QByteArray("n,a=" + nom + ",\x01host=" + hote.toUtf8() + "\x01port=" + QByteArray::number(port) + '\x01'
                      + porteur)
        .toBase64();
}
