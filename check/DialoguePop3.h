#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QTcpSocket;

// One POP3 dialogue with the server of one account: USER, PASS, STAT, then the count.
// It never reads, lists or deletes a message. Every dialogue ends, with a result text.
class DialoguePop3 : public QObject
{
    Q_OBJECT

public:
    static constexpr quint16 PortPop3 = 110;
    // A slow server answers well within this; a dead one holds the cycle no longer. It bounds the
    // whole dialogue: name lookup, connection and every reply.
    static constexpr int DelaiMaximalParDefaut = 30000;
    // The longest reply line POP3 allows, CR LF included.
    static constexpr qsizetype LongueurMaximaleLigne = 512;

    explicit DialoguePop3(QObject *parent = nullptr);
    ~DialoguePop3() override;

    // Tests talk to a loopback server on a port of their own and need a shorter limit.
    void setPort(quint16 port) { m_port = port; }
    void setDelaiMaximal(int millisecondes) { m_delai.setInterval(millisecondes); }

    // Starts a dialogue; it ends with termine(), which comes at once (from inside this call) when
    // the user name or password cannot be sent. A dialogue still under way is dropped first.
    void demarrer(const QString &serveur, const QString &utilisateur, const QString &passe);

    qint16 EtatSession() const { return m_etatSession; }
    QString TexteResultat() const { return m_texteResultat; }
    // The count read from the STAT reply; 0 when the dialogue did not get one.
    qint32 nombreMessages() const { return m_nombreMessages; }

Q_SIGNALS:
    // EtatSession has reached 4 and the socket is closed.
    void termine();

private:
    void Winsock1_DataArrival();
    void Winsock1_Error(QAbstractSocket::SocketError erreur);
    void traiterLigne(const QByteArray &ligne);
    void envoyer(const QByteArray &commande, qint16 etatSuivant);
    void lireStat(const QByteArray &ligne);
    void terminer(const QString &texte);

    QTcpSocket *Winsock1;
    QTimer m_delai;
    quint16 m_port = PortPop3;
    QByteArray m_tampon;
    QString ServeurCourant;
    QByteArray UtilisateurCourant;
    QByteArray PasseCourant;
    qint16 m_etatSession = 4;
    QString m_texteResultat;
    qint32 m_nombreMessages = 0;
};
