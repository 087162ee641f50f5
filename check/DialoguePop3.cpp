#include "check/DialoguePop3.h"

#include "check/ReponseStat.h"
#include "check/TexteErreurSocket.h"
#include "store/Windows1252.h"

#include <QTcpSocket>
#include <optional>

namespace {

const QByteArray FinDeLigne = "\r\n";

// What goes after "USER " or "PASS ": the Windows-1252 bytes, or nothing when the text holds a
// line break (it would smuggle a command of its own) or a character the wire cannot carry.
std::optional<QByteArray> argumentDeCommande(const QString &texte)
{
    if (texte.contains(QLatin1Char('\r')) || texte.contains(QLatin1Char('\n')))
        return std::nullopt;
    return Windows1252::encoder(texte);
}

QString texteNombreMessages(qint32 nombre)
{
    return QStringLiteral(" [") + QString::number(nombre)
           + (nombre < 2 ? QStringLiteral(" message reçu]") : QStringLiteral(" messages reçus]"));
}

}

DialoguePop3::DialoguePop3(QObject *parent)
    : QObject(parent)
    , Winsock1(new QTcpSocket(this))
{
    Winsock1->setObjectName(QStringLiteral("Winsock1"));
    m_delai.setSingleShot(true);
    m_delai.setInterval(DelaiMaximalParDefaut);
    connect(&m_delai, &QTimer::timeout, this,
            [this] { terminer(QStringLiteral(" [ERREUR: le serveur ne répond pas]")); });
    connect(Winsock1, &QTcpSocket::readyRead, this, &DialoguePop3::Winsock1_DataArrival);
    connect(Winsock1, &QTcpSocket::errorOccurred, this, &DialoguePop3::Winsock1_Error);
}

DialoguePop3::~DialoguePop3() = default;

void DialoguePop3::demarrer(const QString &serveur, const QString &utilisateur, const QString &passe)
{
    Winsock1->abort();
    m_delai.stop();
    m_tampon.clear();
    m_texteResultat.clear();
    m_nombreMessages = 0;
    ServeurCourant = serveur;
    m_etatSession = 0;

    const auto utilisateurEnvoye = argumentDeCommande(utilisateur);
    const auto passeEnvoye = argumentDeCommande(passe);
    if (!utilisateurEnvoye || !passeEnvoye) {
        terminer(QStringLiteral(" [ERREUR: caractère interdit dans l'utilisateur ou le passe]"));
        return;
    }
    UtilisateurCourant = *utilisateurEnvoye;
    PasseCourant = *passeEnvoye;

    m_delai.start();
    Winsock1->connectToHost(ServeurCourant, m_port);
}

void DialoguePop3::Winsock1_DataArrival()
{
    m_tampon += Winsock1->readAll();
    // POP3 is line-based: a reply is judged once it is whole, however it was cut on the way.
    while (m_etatSession != 4) {
        const qsizetype fin = m_tampon.indexOf(FinDeLigne);
        const bool tropLongue = fin < 0 ? m_tampon.size() >= LongueurMaximaleLigne
                                        : fin + FinDeLigne.size() > LongueurMaximaleLigne;
        if (tropLongue) {
            terminer(QStringLiteral(" [ERREUR: réponse du serveur trop longue]"));
            return;
        }
        if (fin < 0)
            return;
        const QByteArray ligne = m_tampon.left(fin);
        m_tampon.remove(0, fin + FinDeLigne.size());
        traiterLigne(ligne);
    }
}

void DialoguePop3::traiterLigne(const QByteArray &ligne)
{
    if (ligne.startsWith('+')) {
        switch (m_etatSession) {
        case 0:
            envoyer("USER " + UtilisateurCourant, 1);
            break;
        case 1:
            envoyer("PASS " + PasseCourant, 2);
            break;
        case 2:
            envoyer("STAT", 3);
            break;
        case 3:
            lireStat(ligne);
            break;
        }
    } else if (ligne.left(4).toLower() == "-err") {
        static const char *const EtapesRefusees[] = {
            "serveur inconnu]",
            "utilisateur ou passe incorrect]",
            "passe incorrect]",
            " statistiques]",
        };
        terminer(QStringLiteral(" [ERREUR: ") + QString::fromUtf8(EtapesRefusees[m_etatSession]));
    }
}

void DialoguePop3::envoyer(const QByteArray &commande, qint16 etatSuivant)
{
    Winsock1->write(commande + FinDeLigne);
    m_etatSession = etatSuivant;
}

void DialoguePop3::lireStat(const QByteArray &ligne)
{
    const auto nombre = nombreDeMessagesStat(ligne);
    if (!nombre) {
        terminer(QStringLiteral(" [ERREUR: nombre de messages illisible]"));
        return;
    }
    m_nombreMessages = *nombre;
    terminer(texteNombreMessages(*nombre));
}

void DialoguePop3::Winsock1_Error(QAbstractSocket::SocketError erreur)
{
    if (m_etatSession == 4)
        return;
    // A server that answers and closes at once: its last reply counts before the closing does.
    Winsock1_DataArrival();
    if (m_etatSession == 4)
        return;
    terminer(texteErreurSocket(erreur, Winsock1->errorString()));
}

void DialoguePop3::terminer(const QString &texte)
{
    m_delai.stop();
    m_texteResultat = texte;
    m_etatSession = 4;
    m_tampon.clear();
    Winsock1->abort();
    Q_EMIT termine();
}
