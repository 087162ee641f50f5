#include "check/TexteErreurSocket.h"

namespace {

QString description(QAbstractSocket::SocketError erreur, const QString &descriptionSocket)
{
    switch (erreur) {
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("serveur inconnu");
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("connexion refusée par le serveur");
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("connexion fermée par le serveur");
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("délai de connexion dépassé");
    case QAbstractSocket::NetworkError:
        return QStringLiteral("réseau inaccessible");
    default:
        return descriptionSocket;
    }
}

}

QString texteErreurSocket(QAbstractSocket::SocketError erreur, const QString &descriptionSocket)
{
    return QStringLiteral(" [ERREUR: ") + description(erreur, descriptionSocket) + QStringLiteral("]");
}
