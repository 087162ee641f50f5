#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

// A relay on 127.0.0.1 and a port of its own, in the test's thread, that shows what really goes
// on the wire: each connection it accepts gets its own connection to 127.0.0.1:<portCible>, and
// the bytes go both ways as they are, never decrypted. When one side closes, the relay closes the
// other. It keeps every byte each client sent.
class RelaisCapture : public QObject
{
    Q_OBJECT

public:
    explicit RelaisCapture(quint16 portCible, QObject *parent = nullptr);
    ~RelaisCapture() override;

    quint16 port() const { return m_serveur.serverPort(); }
    int nombreConnexions() const { return int(m_liaisons.size()); }
    // The raw bytes the client sent on that connection.
    QByteArray capture(int connexion) const;

private:
    struct Liaison
    {
        QTcpSocket *client = nullptr;
        QTcpSocket *cible = nullptr;
        QByteArray capture;
    };

    void nouvelleConnexion();
    void acheminer(QTcpSocket *source, QTcpSocket *destination, QByteArray *capture);

    QTcpServer m_serveur;
    const quint16 m_portCible;
    QList<Liaison *> m_liaisons;
};
