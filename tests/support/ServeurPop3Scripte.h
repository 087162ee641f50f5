#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>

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
//
// In texts, \r and \n stand for CR and LF. After its last step the server stays silent with the
// connection open. A connection beyond the scripts gets no script at all.
class ServeurPop3Scripte : public QObject
{
    Q_OBJECT

public:
    explicit ServeurPop3Scripte(const QStringList &scripts, QObject *parent = nullptr);
    ~ServeurPop3Scripte() override;

    quint16 port() const { return m_serveur.serverPort(); }

    // With a client followed, a piece or line goes only once the client has read the one before,
    // so that replies really arrive cut where the script cuts them.
    void suivreLectures(QTcpSocket *client);

    // Ends a PAUSE step of a connection.
    void reprendre(int connexion);

    int nombreConnexions() const { return int(m_seances.size()); }
    // Every byte that connection received from the client.
    QByteArray recu(int connexion) const;
    // That connection is closed (by the client, unless its script closed it).
    bool connexionFermee(int connexion) const;
    // The first difference between a script and what the client sent; "" while there is none.
    QString ecart() const { return m_ecart; }

private:
    struct Etape
    {
        enum Genre { Envoi, Attente, Pause, Fermeture } genre;
        QByteArray octets;
    };
    struct Seance;

    static QList<Etape> lireScript(const QString &script);
    void nouvelleConnexion();
    void avancer(Seance &seance);

    QTcpServer m_serveur;
    QStringList m_scripts;
    QList<Seance *> m_seances;
    QPointer<QTcpSocket> m_clientSuivi;
    QString m_ecart;
};
