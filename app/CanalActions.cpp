#include "app/CanalActions.h"

#include <QDir>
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

QString ServeurActions::texteEchec(const QString &chemin) const
{
    QString cause;
    switch (m_serveur.serverError()) {
    case QAbstractSocket::HostNotFoundError:
        cause = QStringLiteral("Ce chemin est trop long pour un canal, ou son dossier n'existe pas.");
        break;
    case QAbstractSocket::SocketAccessError:
        cause = QStringLiteral("Ce dossier n'est pas accessible en écriture.");
        break;
    default:
        cause = QStringLiteral("Le système a refusé la création du canal.");
        break;
    }
    return QStringLiteral("Vigipost ne pourra pas recevoir les actions du menu des applications ni de la ligne de "
                          "commande (--verifier, --options, --quitter) : leur canal n'a pas pu être ouvert:\r\n")
           + QDir::toNativeSeparators(chemin) + QStringLiteral("\r\n") + cause;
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
