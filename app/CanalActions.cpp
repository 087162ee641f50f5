#include "app/CanalActions.h"

#include <QLocalSocket>

namespace {
// The longest word and its line end, with room to spare; a longer line is no action.
constexpr qint64 LongueurMaximale = 32;
// Connecting to a local socket succeeds or fails at once, unless its queue is full.
constexpr int DelaiConnexion = 2000;
}

bool TransmettreAction(const QString &chemin, ActionProgramme action)
{
    QLocalSocket client;
    client.connectToServer(chemin);
    if (!client.waitForConnected(DelaiConnexion))
        return false;
    client.write(MotAction(action) + '\n');
    // Once flushed, the line waits in the system's buffer: the instance reads it even after this
    // process has ended.
    return client.flush();
}

ServeurActions::ServeurActions(QObject *parent)
    : QObject(parent)
{
    m_serveur.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_serveur, &QLocalServer::newConnection, this, &ServeurActions::accepter);
}

bool ServeurActions::ecouter(const QString &chemin)
{
    QLocalServer::removeServer(chemin);
    return m_serveur.listen(chemin);
}

void ServeurActions::accepter()
{
    while (QLocalSocket *client = m_serveur.nextPendingConnection()) {
        connect(client, &QLocalSocket::readyRead, this, [this, client] { lire(client); });
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        lire(client);
    }
}

void ServeurActions::lire(QLocalSocket *client)
{
    if (!client->canReadLine()) {
        if (client->bytesAvailable() > LongueurMaximale) {
            client->abort();
            client->deleteLater();
        }
        return;
    }
    const QByteArray ligne = client->readLine(LongueurMaximale + 1);
    client->disconnectFromServer();
    if (!ligne.endsWith('\n'))
        return;
    if (const std::optional<ActionProgramme> action = ActionDuMot(QByteArrayView(ligne).chopped(1)))
        Q_EMIT actionDemandee(*action);
}
