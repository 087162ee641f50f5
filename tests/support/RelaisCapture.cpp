#include "tests/support/RelaisCapture.h"

#include <QTcpSocket>

RelaisCapture::RelaisCapture(quint16 portCible, QObject *parent)
    : QObject(parent)
    , m_portCible(portCible)
{
    connect(&m_serveur, &QTcpServer::newConnection, this, &RelaisCapture::nouvelleConnexion);
    if (!m_serveur.listen(QHostAddress::LocalHost, 0))
        qWarning("Le relais n'écoute pas : %s", qPrintable(m_serveur.errorString()));
}

RelaisCapture::~RelaisCapture()
{
    // Quietly: a socket that closes now must not reach its partner, which may be gone already.
    for (Liaison *liaison : std::as_const(m_liaisons)) {
        for (QTcpSocket *socket : {liaison->client, liaison->cible}) {
            socket->disconnect();
            delete socket;
        }
        delete liaison;
    }
}

QByteArray RelaisCapture::capture(int connexion) const
{
    return connexion < m_liaisons.size() ? m_liaisons.at(connexion)->capture : QByteArray();
}

void RelaisCapture::nouvelleConnexion()
{
    while (QTcpSocket *client = m_serveur.nextPendingConnection()) {
        auto *liaison = new Liaison{client, new QTcpSocket(this), {}};
        m_liaisons.append(liaison);
        acheminer(client, liaison->cible, &liaison->capture);
        acheminer(liaison->cible, client, nullptr);
        // What the client sends before this connection is made waits in the socket's write
        // buffer, and a close asked meanwhile waits for it to go.
        liaison->cible->connectToHost(QHostAddress::LocalHost, m_portCible);
    }
}

void RelaisCapture::acheminer(QTcpSocket *source, QTcpSocket *destination, QByteArray *capture)
{
    connect(source, &QTcpSocket::readyRead, this, [source, destination, capture] {
        const QByteArray octets = source->readAll();
        if (capture)
            *capture += octets;
        destination->write(octets);
    });
    // Also when the target refuses the connection: the client is not left waiting.
    connect(source, &QTcpSocket::stateChanged, this, [destination](QAbstractSocket::SocketState etat) {
        if (etat == QAbstractSocket::UnconnectedState)
            destination->disconnectFromHost();
    });
}
