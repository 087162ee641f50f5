#include "tests/support/ServeurPop3Scripte.h"

#include <QSslSocket>

struct ServeurPop3Scripte::Seance
{
    QSslSocket *socket = nullptr;
    QList<Etape> etapes;
    qsizetype suivante = 0;
    QByteArray recu;
    qsizetype recuLu = 0;
    bool enPause = false;
    // Between the start of a handshake and its success; forever after a failed one.
    bool enNegociation = false;
    bool chiffree = false;
    // Something was sent that the followed client has not read yet.
    bool lectureAttendue = false;
    bool fermee = false;
};

ServeurPop3Scripte::ServeurPop3Scripte(const QStringList &scripts, QObject *parent)
    : QObject(parent)
    , m_scripts(scripts)
{
    connect(&m_serveur, &QTcpServer::newConnection, this, &ServeurPop3Scripte::nouvelleConnexion);
    if (!m_serveur.listen(QHostAddress::LocalHost, 0))
        m_ecart = QStringLiteral("le serveur n'écoute pas : ") + m_serveur.errorString();
}

ServeurPop3Scripte::~ServeurPop3Scripte()
{
    // The sockets go first: closing one still reaches its session.
    for (Seance *seance : std::as_const(m_seances)) {
        delete seance->socket;
        delete seance;
    }
}

void ServeurPop3Scripte::Ecoute::incomingConnection(qintptr descripteur)
{
    auto *socket = new QSslSocket(this);
    socket->setSocketDescriptor(descripteur);
    addPendingConnection(socket);
}

void ServeurPop3Scripte::setChiffrement(const QSslConfiguration &configuration, bool desLaConnexion)
{
    m_chiffrement = configuration;
    m_chiffrementDesLaConnexion = desLaConnexion;
}

void ServeurPop3Scripte::suivreLectures(QTcpSocket *client)
{
    m_clientSuivi = client;
    // Connected after the client's owner, so this runs once the owner has read.
    connect(client, &QTcpSocket::readyRead, this, [this] {
        for (Seance *seance : std::as_const(m_seances)) {
            if (seance->lectureAttendue) {
                seance->lectureAttendue = false;
                avancer(*seance);
            }
        }
    });
}

void ServeurPop3Scripte::reprendre(int connexion)
{
    Seance &seance = *m_seances.at(connexion);
    seance.enPause = false;
    avancer(seance);
}

QByteArray ServeurPop3Scripte::recu(int connexion) const
{
    return connexion < m_seances.size() ? m_seances.at(connexion)->recu : QByteArray();
}

bool ServeurPop3Scripte::chiffree(int connexion) const
{
    return connexion < m_seances.size() && m_seances.at(connexion)->chiffree;
}

bool ServeurPop3Scripte::connexionFermee(int connexion) const
{
    return connexion < m_seances.size() && m_seances.at(connexion)->fermee;
}

QList<ServeurPop3Scripte::Etape> ServeurPop3Scripte::lireScript(const QString &script)
{
    const auto octets = [](QString texte) {
        texte.replace(QStringLiteral("\\r"), QStringLiteral("\r")).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
        return texte.toLatin1();
    };
    QList<Etape> etapes;
    for (const QString &brute : script.split(QLatin1Char('\n'))) {
        qsizetype debut = 0;
        while (debut < brute.size() && brute.at(debut).isSpace())
            ++debut;
        const QString ligne = brute.mid(debut);
        if (ligne.isEmpty())
            continue;
        const QString texte = ligne.mid(3);
        if (ligne.startsWith(QLatin1String("S: ")) || ligne == QLatin1String("S:"))
            etapes.append(Etape{Etape::Envoi, octets(texte) + "\r\n"});
        else if (ligne.startsWith(QLatin1String("P: ")))
            etapes.append(Etape{Etape::Envoi, octets(texte)});
        else if (ligne.startsWith(QLatin1String("C: ")) || ligne == QLatin1String("C:"))
            etapes.append(Etape{Etape::Attente, octets(texte) + "\r\n"});
        else if (ligne == QLatin1String("PAUSE"))
            etapes.append(Etape{Etape::Pause, {}});
        else if (ligne == QLatin1String("FERMER"))
            etapes.append(Etape{Etape::Fermeture, {}});
        else if (ligne == QLatin1String("TLS"))
            etapes.append(Etape{Etape::Chiffrement, {}});
        else
            qFatal("Ligne de script inconnue : %s", qPrintable(ligne));
    }
    return etapes;
}

void ServeurPop3Scripte::nouvelleConnexion()
{
    while (QTcpSocket *connexion = m_serveur.nextPendingConnection()) {
        auto *seance = new Seance;
        seance->socket = static_cast<QSslSocket *>(connexion);
        const int numero = int(m_seances.size());
        if (numero < m_scripts.size())
            seance->etapes = lireScript(m_scripts.at(numero));
        else if (m_ecart.isEmpty())
            m_ecart = QStringLiteral("connexion %1 inattendue").arg(numero);
        if (m_chiffrement) {
            seance->socket->setSslConfiguration(*m_chiffrement);
            if (m_chiffrementDesLaConnexion)
                seance->etapes.prepend(Etape{Etape::Chiffrement, {}});
        }
        m_seances.append(seance);
        connect(seance->socket, &QSslSocket::readyRead, this, [this, seance] {
            const QByteArray arrive = seance->socket->readAll();
            seance->recu += arrive;
            const bool attendu = seance->suivante < seance->etapes.size()
                                 && seance->etapes.at(seance->suivante).genre == Etape::Attente;
            if (!attendu && m_ecart.isEmpty())
                m_ecart = QStringLiteral("reçu hors de son tour : ") + QString::fromLatin1(arrive.toPercentEncoding());
            avancer(*seance);
        });
        connect(seance->socket, &QSslSocket::disconnected, this, [seance] { seance->fermee = true; });
        connect(seance->socket, &QSslSocket::encrypted, this, [this, seance] {
            seance->enNegociation = false;
            seance->chiffree = true;
            avancer(*seance);
        });
        avancer(*seance);
    }
}

void ServeurPop3Scripte::avancer(Seance &seance)
{
    while (seance.suivante < seance.etapes.size() && !seance.enPause && !seance.enNegociation) {
        const Etape &etape = seance.etapes.at(seance.suivante);
        switch (etape.genre) {
        case Etape::Envoi:
            if (seance.lectureAttendue)
                return;
            seance.socket->write(etape.octets);
            seance.socket->flush();
            seance.lectureAttendue = !m_clientSuivi.isNull();
            break;
        case Etape::Attente: {
            const QByteArray attendu = etape.octets;
            const QByteArray arrive = seance.recu.mid(seance.recuLu, attendu.size());
            if (!attendu.startsWith(arrive)) {
                if (m_ecart.isEmpty())
                    m_ecart = QStringLiteral("attendu %1, reçu %2")
                                  .arg(QString::fromLatin1(attendu.toPercentEncoding()),
                                       QString::fromLatin1(arrive.toPercentEncoding()));
                seance.suivante = seance.etapes.size();
                return;
            }
            if (arrive.size() < attendu.size())
                return;
            seance.recuLu += attendu.size();
            break;
        }
        case Etape::Pause:
            seance.enPause = true;
            break;
        case Etape::Fermeture:
            seance.socket->disconnectFromHost();
            break;
        case Etape::Chiffrement:
            if (!m_chiffrement)
                qFatal("Étape TLS sans setChiffrement()");
            seance.enNegociation = true;
            seance.socket->startServerEncryption();
            break;
        }
        ++seance.suivante;
    }
}
