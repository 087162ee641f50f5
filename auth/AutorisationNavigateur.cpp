#include "auth/AutorisationNavigateur.h"

#include "auth/MessagesAutorisation.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QUrlQuery>

namespace {

QString base64Url(const QByteArray &octets)
{
    return QString::fromLatin1(octets.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

// Unguessable by another program of this machine or a web page: 32 bytes from the system.
QString aleatoire()
{
    QByteArray octets(32, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32 *>(octets.data()), octets.size() / 4);
    return base64Url(octets);
}

QString valeur(const QUrlQuery &parametres, const QString &nom)
{
    return parametres.queryItemValue(nom, QUrl::FullyDecoded);
}

}

AutorisationNavigateur::AutorisationNavigateur(QObject *parent)
    : QObject(parent)
{
    m_limite.setSingleShot(true);
    m_limite.setInterval(DelaiMaximalParDefaut);
    connect(&m_limite, &QTimer::timeout, this, &AutorisationNavigateur::delaiEcoule);
    connect(&m_ecoute, &QTcpServer::newConnection, this, &AutorisationNavigateur::nouvelleConnexion);
    connect(&m_demande, &DemandeJeton::repondu, this, &AutorisationNavigateur::jetonArrive);
}

AutorisationNavigateur::~AutorisationNavigateur()
{
    annuler();
    // The connections go before the members their signals reach; the page still leaving for the
    // browser goes on alone, and its socket ends itself once it is sent.
    const QList<QTcpSocket *> sockets = m_ecoute.findChildren<QTcpSocket *>();
    for (QTcpSocket *socket : sockets) {
        socket->disconnect(this);
        if (socket->state() == QAbstractSocket::ClosingState)
            socket->setParent(nullptr);
        else
            delete socket;
    }
}

void AutorisationNavigateur::demarrer(const ParametresOAuth2 &parametres, const QStringList &portees)
{
    annuler();
    m_parametres = parametres;
    m_enCours = true;
    m_connexions = 0;
    // This machine's loopback only: nothing from the network may hand the program a code.
    if (!m_ecoute.listen(QHostAddress::LocalHost, 0)) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_enCours)
                    terminer(QString(), QStringLiteral("Vigipost ne peut pas attendre la réponse du navigateur (%1).")
                                            .arg(m_ecoute.errorString()));
            },
            Qt::QueuedConnection);
        return;
    }
    m_adresseRetour = QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(m_ecoute.serverPort()));
    m_etat = aleatoire();
    m_verificateur = aleatoire();
    const QString defi = base64Url(QCryptographicHash::hash(m_verificateur.toLatin1(), QCryptographicHash::Sha256));
    m_adresseNavigateur = parametres.autorisation;
    QUrlQuery requete(m_adresseNavigateur);
    const DemandeJeton::Champs champs = {{QStringLiteral("response_type"), QStringLiteral("code")},
                                         {QStringLiteral("client_id"), parametres.identifiantClient},
                                         {QStringLiteral("redirect_uri"), m_adresseRetour.toString()},
                                         {QStringLiteral("scope"), portees.join(QLatin1Char(' '))},
                                         {QStringLiteral("state"), m_etat},
                                         {QStringLiteral("code_challenge"), defi},
                                         {QStringLiteral("code_challenge_method"), QStringLiteral("S256")}};
    for (const auto &[nom, texte] : champs)
        requete.addQueryItem(nom, QString::fromLatin1(QUrl::toPercentEncoding(texte)));
    m_adresseNavigateur.setQuery(requete);
    m_limite.start();
}

void AutorisationNavigateur::annuler()
{
    m_enCours = false;
    m_limite.stop();
    m_demande.abandonner();
    m_navigateur = nullptr;
    fermerConnexions();
    m_adresseNavigateur.clear();
    m_etat.clear();
    m_verificateur.clear();
}

void AutorisationNavigateur::delaiEcoule()
{
    if (m_enCours)
        terminer(QString(), MessagesAutorisation::expiree());
}

void AutorisationNavigateur::nouvelleConnexion()
{
    while (QTcpSocket *socket = m_ecoute.nextPendingConnection()) {
        // The socket itself holds no more than one request may be.
        socket->setReadBufferSize(TailleMaximaleRequete);
        if (++m_connexions >= NombreMaximalConnexions)
            m_ecoute.close();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_tampons.remove(socket); });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { lire(socket); });
    }
}

void AutorisationNavigateur::lire(QTcpSocket *socket)
{
    // Once the answer has come, the browser's connection says nothing more that counts.
    if (!m_enCours || m_navigateur)
        return;
    QByteArray &tampon = m_tampons[socket];
    tampon += socket->read(TailleMaximaleRequete + 1 - tampon.size());
    if (tampon.size() > TailleMaximaleRequete) {
        socket->abort();
        return;
    }
    const qsizetype finEntete = tampon.indexOf("\r\n\r\n");
    if (finEntete < 0)
        return;
    const QList<QByteArray> ligne = tampon.left(tampon.indexOf("\r\n")).split(' ');
    m_tampons.remove(socket);
    const QUrl cible = QUrl::fromEncoded(ligne.value(1), QUrl::StrictMode);
    // Anything else the browser asks for (an icon) is no answer.
    if (ligne.size() != 3 || ligne.value(0) != "GET" || !cible.isValid() || cible.path() != QLatin1String("/")) {
        repondre(socket, 404, QStringLiteral("Cette page n'existe pas."));
        return;
    }
    const QUrlQuery parametres(cible);
    // Only the provider's answer to this very request carries its state: another page or program
    // of this machine cannot slip a code of its own in.
    if (valeur(parametres, QStringLiteral("state")) != m_etat) {
        repondre(socket, 400,
                 QStringLiteral("Cette réponse ne correspond pas à la demande d'autorisation de Vigipost : elle est refusée."));
        return;
    }
    retourNavigateur(socket, parametres);
}

void AutorisationNavigateur::retourNavigateur(QTcpSocket *socket, const QUrlQuery &parametres)
{
    m_navigateur = socket;
    // One answer only: the listener closes, and the other connections with it.
    fermerConnexions(socket);
    const QString erreur = valeur(parametres, QStringLiteral("error"));
    const QString code = valeur(parametres, QStringLiteral("code"));
    if (!erreur.isEmpty() || code.isEmpty()) {
        const ReponseJeton refus{erreur.isEmpty() ? ReponseJeton::Etat::Incorrecte : ReponseJeton::Etat::Refusee,
                                 erreur, {}};
        terminer(QString(), MessagesAutorisation::echec(refus));
        return;
    }
    m_demande.envoyer(m_parametres.jeton, {{QStringLiteral("grant_type"), QStringLiteral("authorization_code")},
                                           {QStringLiteral("code"), code},
                                           {QStringLiteral("redirect_uri"), m_adresseRetour.toString()},
                                           {QStringLiteral("client_id"), m_parametres.identifiantClient},
                                           {QStringLiteral("code_verifier"), m_verificateur}});
}

void AutorisationNavigateur::jetonArrive(const ReponseJeton &reponse)
{
    const QString jeton = reponse.jetonRafraichissement();
    if (reponse.etat != ReponseJeton::Etat::Reussie || jeton.isEmpty())
        terminer(QString(), MessagesAutorisation::echec(reponse));
    else
        terminer(jeton, QString());
}

void AutorisationNavigateur::terminer(const QString &jeton, const QString &message)
{
    if (m_navigateur) {
        if (message.isEmpty())
            repondre(m_navigateur, 200,
                     QStringLiteral("Vigipost est autorisé. Vous pouvez fermer cette page et revenir à Vigipost."));
        else
            repondre(m_navigateur, 200,
                     QStringLiteral("Vigipost n'a pas été autorisé : ") + message
                         + QStringLiteral(" Vous pouvez fermer cette page et revenir à Vigipost."));
        m_navigateur = nullptr;
    }
    annuler();
    if (message.isEmpty())
        Q_EMIT accordee(jeton);
    else
        Q_EMIT echouee(message);
}

void AutorisationNavigateur::fermerConnexions(const QTcpSocket *epargnee)
{
    m_ecoute.close();
    const QList<QTcpSocket *> sockets = m_ecoute.findChildren<QTcpSocket *>();
    for (QTcpSocket *socket : sockets) {
        // The page already written still leaves; the others just end.
        if (socket != epargnee && socket->state() != QAbstractSocket::ClosingState)
            socket->abort();
    }
    m_tampons.clear();
}

void AutorisationNavigateur::repondre(QTcpSocket *socket, int statut, const QString &texte)
{
    const QByteArray page = QStringLiteral("<!DOCTYPE html>\n<html lang=\"fr\"><head><meta charset=\"utf-8\">"
                                           "<title>Vigipost</title></head><body><p>%1</p></body></html>\n")
                                .arg(texte.toHtmlEscaped())
                                .toUtf8();
    const QByteArray raison = statut == 200 ? "OK" : statut == 400 ? "Bad Request" : "Not Found";
    socket->write("HTTP/1.1 " + QByteArray::number(statut) + ' ' + raison
                  + "\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " + QByteArray::number(page.size())
                  + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + page);
    socket->disconnectFromHost();
}
