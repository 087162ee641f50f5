#include "check/LiaisonServeur.h"

#include "check/TexteErreurSocket.h"

#include <QCryptographicHash>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>

namespace {

const QByteArray FinDeLigne = "\r\n";

}

const QString LiaisonServeur::TexteCertificatRefuse = QStringLiteral(" [ERREUR: certificat du serveur refusé]");
const QString LiaisonServeur::TexteChiffrementImpossible = QStringLiteral(" [ERREUR: connexion sécurisée impossible]");
const QString LiaisonServeur::TexteSansReponse = QStringLiteral(" [ERREUR: le serveur ne répond pas]");

LiaisonServeur::LiaisonServeur(qsizetype longueurMaximaleLigne, QObject *parent)
    : QObject(parent)
    , m_longueurMaximaleLigne(longueurMaximaleLigne)
{
    m_delai.setSingleShot(true);
    m_delai.setInterval(DelaiMaximalParDefaut);
    connect(&m_delai, &QTimer::timeout, this,
            [this] { echouer(TexteSansReponse); });
}

LiaisonServeur::~LiaisonServeur() = default;

void LiaisonServeur::ouvrir(const ConnexionCompte &connexion)
{
    fermer();
    m_connexion = connexion;
    m_refus.reset();
    m_enNegociation = false;

    // A clear account never loads the TLS library: most of a day's checks need none of it.
    if (connexion.securite == ConnexionCompte::Securite::Aucune) {
        m_socket = new QTcpSocket(this);
    } else {
        auto *socket = new QSslSocket(this);
        configurerChiffrement(*socket);
        connect(socket, &QSslSocket::sslErrors, this, &LiaisonServeur::erreursCertificat);
        connect(socket, &QSslSocket::encrypted, this, &LiaisonServeur::chiffre);
        if (connexion.securite == ConnexionCompte::Securite::Ssl)
            connect(socket, &QSslSocket::connected, this, [this] { m_enNegociation = true; });
        m_socket = socket;
    }
    m_socket->setObjectName(QStringLiteral("Winsock1"));
    // Whatever the server sends at once, one read takes no more than a line's bound: the bytes
    // held stay bounded by it, not by the server's will.
    m_socket->setReadBufferSize(m_longueurMaximaleLigne);
    connect(m_socket, &QTcpSocket::readyRead, this, &LiaisonServeur::lire);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &LiaisonServeur::erreurSocket);
    m_ouverte = true;
    m_delai.start();

    if (connexion.securite != ConnexionCompte::Securite::Aucune && !QSslSocket::supportsSsl()) {
        echouer(TexteChiffrementImpossible);
        return;
    }
    if (connexion.securite == ConnexionCompte::Securite::Ssl)
        socketSecurise()->connectToHostEncrypted(connexion.hote, connexion.port);
    else
        m_socket->connectToHost(connexion.hote, connexion.port);
}

void LiaisonServeur::configurerChiffrement(QSslSocket &socket)
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    if (!m_autorites.isEmpty())
        configuration.setCaCertificates(m_autorites);
    configuration.setPeerVerifyMode(QSslSocket::VerifyPeer);
    socket.setSslConfiguration(configuration);
}

void LiaisonServeur::chiffrer()
{
    QSslSocket *socket = socketSecurise();
    if (!m_ouverte || !socket)
        return;
    m_tampon.clear();
    m_octetsAttendus = 0;
    m_enNegociation = true;
    socket->startClientEncryption();
}

void LiaisonServeur::envoyer(const QByteArray &ligne)
{
    if (m_ouverte)
        m_socket->write(ligne + FinDeLigne);
}

void LiaisonServeur::fermer()
{
    m_delai.stop();
    m_ouverte = false;
    m_tampon.clear();
    m_octetsAttendus = 0;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        // Possibly inside one of its own signals: it goes once they have returned.
        m_socket->deleteLater();
        m_socket = nullptr;
    }
}

void LiaisonServeur::relancerDelai()
{
    if (m_ouverte)
        m_delai.start();
}

QSslSocket *LiaisonServeur::socketSecurise() const
{
    return qobject_cast<QSslSocket *>(m_socket.data());
}

qsizetype LiaisonServeur::octetsEnAttente() const
{
    if (!m_socket)
        return m_tampon.size();
    const QSslSocket *securise = socketSecurise();
    return m_tampon.size() + m_socket->bytesAvailable() + (securise ? securise->encryptedBytesAvailable() : 0);
}

void LiaisonServeur::lire()
{
    if (!m_ouverte)
        return;
    m_tampon += m_socket->readAll();
    // Replies are judged once they are whole, however they were cut on the way. A handler may
    // close the connection or start the handshake: then nothing more of this buffer counts.
    while (m_ouverte && !m_tampon.isEmpty()) {
        if (m_octetsAttendus > 0) {
            if (m_tampon.size() < m_octetsAttendus)
                return;
            const QByteArray octets = m_tampon.left(m_octetsAttendus);
            m_tampon.remove(0, m_octetsAttendus);
            m_octetsAttendus = 0;
            Q_EMIT octetsRecus(octets);
            continue;
        }
        // A line ends with LF; the CR before it, which the protocols ask for and some servers
        // forget, is dropped when it is there.
        const qsizetype fin = m_tampon.indexOf('\n');
        const bool tropLongue = fin < 0 ? m_tampon.size() >= m_longueurMaximaleLigne : fin + 1 > m_longueurMaximaleLigne;
        if (tropLongue) {
            echouer(QStringLiteral(" [ERREUR: réponse du serveur trop longue]"));
            return;
        }
        if (fin < 0)
            return;
        QByteArray ligne = m_tampon.left(fin);
        m_tampon.remove(0, fin + 1);
        if (ligne.endsWith('\r'))
            ligne.chop(1);
        Q_EMIT ligneRecue(ligne);
    }
}

void LiaisonServeur::erreurSocket(QAbstractSocket::SocketError erreur)
{
    if (!m_ouverte)
        return;
    // A server that answers and closes at once: its last reply counts before the closing does.
    lire();
    if (!m_ouverte)
        return;
    if (erreur == QAbstractSocket::SslHandshakeFailedError && m_refus)
        echouer(TexteCertificatRefuse);
    else if (m_enNegociation)
        echouer(TexteChiffrementImpossible);
    else
        echouer(texteErreurSocket(erreur, m_socket->errorString()));
}

void LiaisonServeur::erreursCertificat(const QList<QSslError> &erreurs)
{
    const bool epingle = !m_connexion.empreinte.isEmpty();
    if (epingle && empreinteAcceptee()) {
        // The user trusts this very certificate, whoever signed it and whatever name it bears.
        socketSecurise()->ignoreSslErrors();
        return;
    }
    m_refus = CertificatRefuse{socketSecurise()->peerCertificate(), erreurs, epingle};
}

void LiaisonServeur::chiffre()
{
    if (!m_ouverte)
        return;
    // A certificate the authorities accept is still refused when the user trusts another one.
    if (!m_connexion.empreinte.isEmpty() && !empreinteAcceptee()) {
        m_refus = CertificatRefuse{socketSecurise()->peerCertificate(), {}, true};
        echouer(TexteCertificatRefuse);
        return;
    }
    m_enNegociation = false;
    if (m_connexion.securite == ConnexionCompte::Securite::StartTls)
        Q_EMIT chiffrementEtabli();
}

bool LiaisonServeur::empreinteAcceptee() const
{
    return socketSecurise()->peerCertificate().digest(QCryptographicHash::Sha256) == m_connexion.empreinte;
}

void LiaisonServeur::echouer(const QString &texte)
{
    fermer();
    Q_EMIT echec(texte);
}
