#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <optional>

class QTcpSocket;

// A POP3 server for the tests, on 127.0.0.1 and a port of its own, in the test's thread. Each
// connection, in the order they come, replays one script, one step a line:
//
//   S: text    the server sends text and CR LF
//   P: text    the server sends text alone: one piece of a reply
//   C: text    the server waits until the client has sent text and CR LF; anything else
//              stops the script and is told by ecart(), and so is a client that speaks
//              before its turn
//   PAUSE      the server waits for reprendre()
//   FERMER     the server closes the connection
//   TLS        the server starts its side of the TLS handshake (as after "+OK" to STLS), with
//              the configuration of setChiffrement(), and goes on once the connection is
//              encrypted
//
// In texts, \r and \n stand for CR and LF. After its last step the server stays silent with the
// connection open. A connection beyond the scripts gets no script at all. A failed handshake
// (the client refused the certificate, or does not speak TLS) closes the connection and ends
// its script without any ecart(): tests refuse certificates on purpose.
class ServeurPop3Scripte : public QObject
{
    Q_OBJECT

public:
    explicit ServeurPop3Scripte(const QStringList &scripts, QObject *parent = nullptr);
    ~ServeurPop3Scripte() override;

    quint16 port() const { return m_serveur.serverPort(); }

    // For the connections that come from now on. With desLaConnexion, each one is encrypted from
    // the first byte (like port 995): its script starts once the handshake has succeeded.
    void setChiffrement(const QSslConfiguration &configuration, bool desLaConnexion);

    // With a client followed, a piece or line goes only once the client has read the one before,
    // so that replies really arrive cut where the script cuts them.
    void suivreLectures(QTcpSocket *client);

    // Ends a PAUSE step of a connection.
    void reprendre(int connexion);

    int nombreConnexions() const { return int(m_seances.size()); }
    // Every byte that connection received from the client; decrypted ones on a TLS connection.
    QByteArray recu(int connexion) const;
    // The server's side of that connection's handshake has succeeded.
    bool chiffree(int connexion) const;
    // That connection is closed (by the client, unless its script closed it).
    bool connexionFermee(int connexion) const;
    // The first difference between a script and what the client sent; "" while there is none.
    QString ecart() const { return m_ecart; }

private:
    struct Etape
    {
        enum Genre { Envoi, Attente, Pause, Fermeture, Chiffrement } genre;
        QByteArray octets;
    };
    struct Seance;

    static QList<Etape> lireScript(const QString &script);
    void nouvelleConnexion();
    void avancer(Seance &seance);

    // Hands out QSslSocket connections, so that any of them may turn to TLS.
    class Ecoute : public QTcpServer
    {
    protected:
        void incomingConnection(qintptr descripteur) override;
    };

    Ecoute m_serveur;
    std::optional<QSslConfiguration> m_chiffrement;
    bool m_chiffrementDesLaConnexion = false;
    QStringList m_scripts;
    QList<Seance *> m_seances;
    QPointer<QTcpSocket> m_clientSuivi;
    QString m_ecart;
};
