#pragma once

#include "store/ConnexionCompte.h"

#include <QAbstractSocket>
#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QSslError>
#include <QString>
#include <QTimer>
#include <optional>

class QSslSocket;
class QTcpSocket;

// Why the last certificate was refused: what a user needs to decide whether to trust it.
struct CertificatRefuse
{
    // The server's own certificate; null when the server showed none.
    QSslCertificate certificat;
    // What the verification found wrong; empty when only the trusted fingerprint differed.
    QList<QSslError> erreurs;
    // The account trusts one certificate and the server showed another.
    bool empreinteDifferente = false;
};

// The connection under every dialogue: one socket, in clear or encrypted (from the first byte,
// or later on request), the server's certificate checked against the system's authorities and
// the host name, or against the fingerprint the user chose to trust. Replies come out one
// whole line at a time, with a bound on their length, and one time limit covers the whole
// exchange. It knows nothing of any mail protocol.
class LiaisonServeur : public QObject
{
    Q_OBJECT

public:
    // A slow server answers well within this; a dead one holds the cycle no longer. It bounds the
    // whole exchange: name lookup, connection, handshake and every reply.
    static constexpr int DelaiMaximalParDefaut = 30000;

    // `longueurMaximaleLigne` counts the CR LF.
    explicit LiaisonServeur(qsizetype longueurMaximaleLigne, QObject *parent = nullptr);
    ~LiaisonServeur() override;

    void setDelaiMaximal(int millisecondes) { m_delai.setInterval(millisecondes); }
    // Tests trust an authority of their own; the program keeps the system's (an empty list).
    void setAutorites(const QList<QSslCertificate> &autorites) { m_autorites = autorites; }

    // Connects, encrypted from the first byte for SSL, in clear otherwise. Anything still open
    // is dropped first. The socket is made anew each time: nothing of one server's handshake
    // carries over to the next.
    void ouvrir(const ConnexionCompte &connexion);
    // Upgrades the open clear connection (STARTTLS); chiffrementEtabli() follows, or echec().
    // Whatever the server sent in clear after its last line is dropped: it cannot be trusted.
    void chiffrer();
    // Sends a line; CR LF is added.
    void envoyer(const QByteArray &ligne);
    // The next `nombre` bytes are data of a known length, which may hold line breaks: they come
    // whole through octetsRecus(), then lines come again. The caller bounds `nombre`.
    void lireOctets(qsizetype nombre) { m_octetsAttendus = nombre; }
    // Closes at once; no signal follows.
    void fermer();
    // A connection kept open to hear the server's news has no time limit while it listens; the
    // next command starts the limit again, whole.
    void suspendreDelai() { m_delai.stop(); }
    void relancerDelai();
    bool delaiEnCours() const { return m_delai.isActive(); }

    bool ouverte() const { return m_ouverte; }
    // The server's bytes received and not yet handed out: less than twice the line's bound, or
    // than the data asked for with lireOctets(), whatever the server sends.
    qsizetype octetsEnAttente() const;
    // After an echec() for a refused certificate.
    CertificatRefuse certificatRefuse() const { return m_refus.value_or(CertificatRefuse()); }

    // The result texts of the secure connection's failures.
    static const QString TexteCertificatRefuse;
    static const QString TexteChiffrementImpossible;
    // The time limit passed, or the server went silent.
    static const QString TexteSansReponse;

Q_SIGNALS:
    // One whole reply line, without its CR LF (or its LF alone).
    void ligneRecue(const QByteArray &ligne);
    // The bytes asked for with lireOctets().
    void octetsRecus(const QByteArray &octets);
    // The handshake asked by chiffrer() has succeeded.
    void chiffrementEtabli();
    // The exchange failed; the text is a whole result text, " [ERREUR: ...]". The connection is
    // closed already.
    void echec(const QString &texte);

private:
    QSslSocket *socketSecurise() const;
    void configurerChiffrement(QSslSocket &socket);
    void lire();
    void erreurSocket(QAbstractSocket::SocketError erreur);
    void erreursCertificat(const QList<QSslError> &erreurs);
    void chiffre();
    bool empreinteAcceptee() const;
    void echouer(const QString &texte);

    const qsizetype m_longueurMaximaleLigne;
    QPointer<QTcpSocket> m_socket;
    QTimer m_delai;
    QList<QSslCertificate> m_autorites;
    ConnexionCompte m_connexion;
    QByteArray m_tampon;
    qsizetype m_octetsAttendus = 0;
    bool m_ouverte = false;
    // A handshake is under way: a connection lost now is a secure connection that failed.
    bool m_enNegociation = false;
    // Only made on a refusal: an empty certificate would load the TLS library, which a program
    // with clear accounts only never needs.
    std::optional<CertificatRefuse> m_refus;
};
