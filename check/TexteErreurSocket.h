#pragma once

#include <QAbstractSocket>
#include <QString>

// The result text of a socket failure: " [ERREUR: " + a French description + "]".
// The common failures get texts of their own; any other keeps the socket's own description,
// which Qt's French catalogue translates once it is loaded.
QString texteErreurSocket(QAbstractSocket::SocketError erreur, const QString &descriptionSocket);
