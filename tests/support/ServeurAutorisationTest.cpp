#include "tests/support/ServeurAutorisationTest.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslSocket>

namespace {

constexpr qsizetype TailleMaximaleRequete = 65536;

QByteArray json(const QJsonObject &objet)
{
    return QJsonDocument(objet).toJson(QJsonDocument::Compact);
}

QByteArray raison(int statut)
{
    switch (statut) {
    case 200:
        return "OK";
    case 302:
        return "Found";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    default:
        return "Not Found";
    }
}

// Form values: '+' stands for a blank, and percent escapes are undone.
QUrlQuery formulaire(QByteArray corps)
{
    corps.replace('+', ' ');
    return QUrlQuery(QString::fromUtf8(corps));
}

QString valeur(const QUrlQuery &champs, const QString &nom)
{
    return champs.queryItemValue(nom, QUrl::FullyDecoded);
}

}

ServeurAutorisationTest::ServeurAutorisationTest(QObject *parent)
    : QObject(parent)
{
    connect(&m_serveur, &QTcpServer::newConnection, this, &ServeurAutorisationTest::nouvelleConnexion);
    m_serveur.listen(QHostAddress::LocalHost, 0);
}

ServeurAutorisationTest::~ServeurAutorisationTest()
{
    // The connections go before the members their signals reach; only the direct children, as an
    // encrypted socket deletes the plain socket it owns.
    const QList<QTcpSocket *> sockets = m_serveur.findChildren<QTcpSocket *>(Qt::FindDirectChildrenOnly);
    for (QTcpSocket *socket : sockets) {
        socket->disconnect(this);
        delete socket;
    }
}

void ServeurAutorisationTest::Ecoute::incomingConnection(qintptr descripteur)
{
    if (!chiffrement) {
        QTcpServer::incomingConnection(descripteur);
        return;
    }
    auto *socket = new QSslSocket(this);
    socket->setSslConfiguration(*chiffrement);
    socket->setSocketDescriptor(descripteur);
    socket->startServerEncryption();
    addPendingConnection(socket);
}

QUrl ServeurAutorisationTest::adresse(const QString &chemin) const
{
    return QUrl(QStringLiteral("%1://127.0.0.1:%2%3")
                    .arg(m_serveur.chiffrement ? QStringLiteral("https") : QStringLiteral("http"))
                    .arg(port())
                    .arg(chemin));
}

QByteArray ServeurAutorisationTest::objetFournisseur() const
{
    QJsonObject objet{
        {QStringLiteral("source"), QStringLiteral("https://exemple.invalid/aide")},
        {QStringLiteral("authorization_endpoint"), adresse(QStringLiteral("/autoriser")).toString()},
        {QStringLiteral("token_endpoint"), adresse(QStringLiteral("/jeton")).toString()},
        {QStringLiteral("device_authorization_endpoint"), adresse(QStringLiteral("/appareil")).toString()},
        {QStringLiteral("client_id"), identifiantClient},
        {QStringLiteral("scopes"),
         QJsonObject{{QStringLiteral("imap"), QJsonArray{QStringLiteral("courrier.imap"), QStringLiteral("hors_ligne")}},
                     {QStringLiteral("pop3"), QJsonArray{QStringLiteral("courrier.pop3"), QStringLiteral("hors_ligne")}}}},
    };
    return json(objet);
}

ParametresOAuth2 ServeurAutorisationTest::parametres() const
{
    ParametresOAuth2 parametres =
        ParametresOAuth2::lire(QJsonDocument::fromJson(objetFournisseur()).object(), QStringLiteral("essai"))
            .parametres.value_or(ParametresOAuth2());
    parametres.fournisseur = QStringLiteral("Essai");
    parametres.hotes = {QStringLiteral("127.0.0.1")};
    return parametres;
}

QString ServeurAutorisationTest::creerJetonRafraichissement(const QString &utilisateur)
{
    const QString jeton = QStringLiteral("rafraichissement-%1-%2").arg(port()).arg(++m_numero);
    m_rafraichissements.insert(jeton, utilisateur);
    m_dernierRafraichissement = jeton;
    return jeton;
}

void ServeurAutorisationTest::approuverAppareil(const QString &codeUtilisateur, const QString &utilisateur)
{
    if (Appareil *appareil = appareilDuCode(codeUtilisateur)) {
        appareil->etat = Appareil::Etat::Approuve;
        appareil->utilisateur = utilisateur;
    }
}

void ServeurAutorisationTest::refuserAppareil(const QString &codeUtilisateur)
{
    if (Appareil *appareil = appareilDuCode(codeUtilisateur))
        appareil->etat = Appareil::Etat::Refuse;
}

void ServeurAutorisationTest::expirerAppareil(const QString &codeUtilisateur)
{
    if (Appareil *appareil = appareilDuCode(codeUtilisateur))
        appareil->etat = Appareil::Etat::Expire;
}

void ServeurAutorisationTest::ralentirAppareil(const QString &codeUtilisateur)
{
    if (Appareil *appareil = appareilDuCode(codeUtilisateur))
        appareil->ralentir = true;
}

ServeurAutorisationTest::Appareil *ServeurAutorisationTest::appareilDuCode(const QString &codeUtilisateur)
{
    for (Appareil &appareil : m_appareils) {
        if (appareil.codeUtilisateur == codeUtilisateur)
            return &appareil;
    }
    return nullptr;
}

int ServeurAutorisationTest::nombreDemandes(const QString &grant) const
{
    return int(std::count_if(m_requetes.cbegin(), m_requetes.cend(), [&grant](const Requete &requete) {
        return requete.chemin == QLatin1String("/jeton") && valeur(requete.champs, QStringLiteral("grant_type")) == grant;
    }));
}

void ServeurAutorisationTest::nouvelleConnexion()
{
    while (QTcpSocket *socket = m_serveur.nextPendingConnection()) {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QObject::destroyed, this, [this, socket] { m_tampons.remove(socket); });
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { lire(socket); });
    }
}

void ServeurAutorisationTest::lire(QTcpSocket *socket)
{
    QByteArray &tampon = m_tampons[socket];
    tampon += socket->readAll();
    const qsizetype finEntete = tampon.indexOf("\r\n\r\n");
    if (finEntete < 0 || tampon.size() > TailleMaximaleRequete) {
        if (tampon.size() > TailleMaximaleRequete)
            socket->abort();
        return;
    }
    const QList<QByteArray> lignes = tampon.left(finEntete).split('\n');
    qsizetype longueur = 0;
    for (const QByteArray &ligne : lignes) {
        if (ligne.toLower().startsWith("content-length:"))
            longueur = ligne.mid(15).trimmed().toLongLong();
    }
    if (tampon.size() < finEntete + 4 + longueur)
        return;
    const QList<QByteArray> premiere = lignes.value(0).trimmed().split(' ');
    const QUrl cible(QString::fromLatin1(premiere.value(1)));
    Requete requete{QString::fromLatin1(premiere.value(0)), cible.path(),
                    premiere.value(0) == "GET" ? QUrlQuery(cible) : formulaire(tampon.mid(finEntete + 4, longueur))};
    m_tampons.remove(socket);
    m_requetes.append(requete);
    if (m_muet)
        return;
    const Reponse reponse = traiter(requete);
    QByteArray octets = "HTTP/1.1 " + QByteArray::number(reponse.statut) + ' ' + raison(reponse.statut) + "\r\n";
    if (!reponse.redirection.isEmpty())
        octets += "Location: " + reponse.redirection + "\r\n";
    octets += "Content-Type: " + QByteArray(reponse.redirection.isEmpty() ? "application/json" : "text/plain")
              + "\r\nContent-Length: " + QByteArray::number(reponse.corps.size())
              + "\r\nCache-Control: no-store\r\nConnection: close\r\n\r\n" + reponse.corps;
    socket->write(octets);
    socket->disconnectFromHost();
}

ServeurAutorisationTest::Reponse ServeurAutorisationTest::traiter(const Requete &requete)
{
    const QUrlQuery &champs = requete.champs;
    if (requete.methode == QLatin1String("GET") && requete.chemin == QLatin1String("/autoriser"))
        return autoriser(champs);
    if (requete.methode != QLatin1String("POST"))
        return Reponse{404, QByteArray(), QByteArray()};
    if (requete.chemin == QLatin1String("/introspection")) {
        const QString jeton = valeur(champs, QStringLiteral("token"));
        if (!m_acces.contains(jeton))
            return Reponse{200, json({{QStringLiteral("active"), false}}), QByteArray()};
        return Reponse{200,
                       json({{QStringLiteral("active"), true}, {QStringLiteral("username"), m_acces.value(jeton)}}),
                       QByteArray()};
    }
    if (requete.chemin == QLatin1String("/jeton"))
        return jeton(champs);
    // A refusal in JSON that gives no "error".
    if (requete.chemin == QLatin1String("/sans-motif"))
        return Reponse{400, json({{QStringLiteral("error_description"), QStringLiteral("refusé")}}), QByteArray()};
    if (requete.chemin != QLatin1String("/appareil"))
        return Reponse{404, QByteArray(), QByteArray()};
    if (valeur(champs, QStringLiteral("client_id")) != identifiantClient)
        return refus(QStringLiteral("invalid_client"), 401);
    const QString codeAppareil = QStringLiteral("appareil-%1").arg(++m_numero);
    m_dernierCodeUtilisateur = QStringLiteral("CODE-%1").arg(m_numero);
    m_appareils.insert(codeAppareil, Appareil{m_dernierCodeUtilisateur, QString(), Appareil::Etat::EnAttente, false});
    QJsonObject reponse{{QStringLiteral("device_code"), codeAppareil},
                        {QStringLiteral("user_code"), m_dernierCodeUtilisateur},
                        {adresseVerificationBrouillon ? QStringLiteral("verification_url")
                                                      : QStringLiteral("verification_uri"),
                         adresse(QStringLiteral("/verifier")).toString()},
                        {QStringLiteral("expires_in"), 900}};
    if (!intervalleAppareil.isUndefined())
        reponse.insert(QStringLiteral("interval"), intervalleAppareil);
    return Reponse{200, json(reponse), QByteArray()};
}

ServeurAutorisationTest::Reponse ServeurAutorisationTest::jeton(const QUrlQuery &champs)
{
    if (valeur(champs, QStringLiteral("client_id")) != identifiantClient)
        return refus(QStringLiteral("invalid_client"), 401);
    const QString grant = valeur(champs, QStringLiteral("grant_type"));
    if (grant == QLatin1String(GrantAppareil))
        return jetonAppareil(champs);
    if (grant == QLatin1String("authorization_code"))
        return jetonCode(champs);
    if (grant == QLatin1String("refresh_token"))
        return jetonRafraichi(champs);
    return refus(QStringLiteral("unsupported_grant_type"));
}

ServeurAutorisationTest::Reponse ServeurAutorisationTest::jetonAppareil(const QUrlQuery &champs)
{
    const auto trouve = m_appareils.find(valeur(champs, QStringLiteral("device_code")));
    if (trouve == m_appareils.end())
        return refus(QStringLiteral("invalid_grant"));
    Appareil &appareil = *trouve;
    if (appareil.ralentir) {
        appareil.ralentir = false;
        return refus(QStringLiteral("slow_down"));
    }
    switch (appareil.etat) {
    case Appareil::Etat::EnAttente:
        return refus(QStringLiteral("authorization_pending"));
    case Appareil::Etat::Refuse:
        return refus(QStringLiteral("access_denied"));
    case Appareil::Etat::Expire:
        return refus(QStringLiteral("expired_token"));
    case Appareil::Etat::Utilise:
        return refus(QStringLiteral("invalid_grant"));
    case Appareil::Etat::Approuve:
        break;
    }
    appareil.etat = Appareil::Etat::Utilise;
    return jetonsPour(appareil.utilisateur, true);
}

ServeurAutorisationTest::Reponse ServeurAutorisationTest::jetonCode(const QUrlQuery &champs)
{
    // A code serves once, for the redirection and the verifier it was given for.
    const CodeAutorisation code = m_codes.take(valeur(champs, QStringLiteral("code")));
    const QByteArray verificateur = valeur(champs, QStringLiteral("code_verifier")).toLatin1();
    const QByteArray defi = QCryptographicHash::hash(verificateur, QCryptographicHash::Sha256)
                                .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    if (code.utilisateur.isEmpty() || code.redirection != valeur(champs, QStringLiteral("redirect_uri"))
        || verificateur.size() < 43 || QString::fromLatin1(defi) != code.defi)
        return refus(QStringLiteral("invalid_grant"));
    return jetonsPour(code.utilisateur, true);
}

ServeurAutorisationTest::Reponse ServeurAutorisationTest::jetonRafraichi(const QUrlQuery &champs)
{
    const QString ancien = valeur(champs, QStringLiteral("refresh_token"));
    if (!m_rafraichissements.contains(ancien))
        return refus(QStringLiteral("invalid_grant"));
    const QString utilisateur = m_rafraichissements.value(ancien);
    if (m_rotation)
        m_rafraichissements.remove(ancien);
    return jetonsPour(utilisateur, m_rotation);
}

ServeurAutorisationTest::Reponse ServeurAutorisationTest::autoriser(const QUrlQuery &champs)
{
    m_derniereAutorisation = champs;
    const QString redirection = valeur(champs, QStringLiteral("redirect_uri"));
    if (valeur(champs, QStringLiteral("client_id")) != identifiantClient || redirection.isEmpty())
        return refus(QStringLiteral("invalid_client"));
    QUrl retour(redirection);
    QUrlQuery parametres;
    if (m_autorisationAccordee && valeur(champs, QStringLiteral("response_type")) == QLatin1String("code")
        && valeur(champs, QStringLiteral("code_challenge_method")) == QLatin1String("S256")) {
        const QString code = QStringLiteral("code-%1").arg(++m_numero);
        m_codes.insert(code, CodeAutorisation{utilisateurNavigateur, redirection,
                                              valeur(champs, QStringLiteral("code_challenge"))});
        parametres.addQueryItem(QStringLiteral("code"), code);
    } else {
        parametres.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
    }
    parametres.addQueryItem(QStringLiteral("state"), champs.queryItemValue(QStringLiteral("state")));
    retour.setQuery(parametres);
    return Reponse{302, QByteArray(), retour.toEncoded()};
}

ServeurAutorisationTest::Reponse ServeurAutorisationTest::jetonsPour(const QString &utilisateur,
                                                                     bool avecRafraichissement)
{
    QString acces = QStringLiteral("acces-%1-%2-").arg(port()).arg(++m_numero);
    acces = acces.leftJustified(m_longueurAcces, QLatin1Char('x'));
    m_acces.insert(acces, utilisateur);
    m_jetonsDonnes.append(acces);
    QJsonObject reponse{{QStringLiteral("access_token"), acces}, {QStringLiteral("token_type"), QStringLiteral("Bearer")}};
    if (m_dureeValidite >= 0)
        reponse.insert(QStringLiteral("expires_in"), m_dureeValiditeEnTexte ? QJsonValue(QString::number(m_dureeValidite))
                                                                            : QJsonValue(m_dureeValidite));
    if (avecRafraichissement)
        reponse.insert(QStringLiteral("refresh_token"), creerJetonRafraichissement(utilisateur));
    return Reponse{200, json(reponse), QByteArray()};
}

ServeurAutorisationTest::Reponse ServeurAutorisationTest::refus(const QString &erreur, int statut)
{
    return Reponse{statut, json({{QStringLiteral("error"), erreur}}), QByteArray()};
}
