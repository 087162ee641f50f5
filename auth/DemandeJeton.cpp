#include "auth/DemandeJeton.h"

#include "auth/ParametresOAuth2.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QUrlQuery>
#include <algorithm>

QString ReponseJeton::jetonAcces() const
{
    return corps.value(QStringLiteral("access_token")).toString();
}

QString ReponseJeton::jetonRafraichissement() const
{
    return corps.value(QStringLiteral("refresh_token")).toString();
}

std::optional<qint64> ReponseJeton::dureeValidite() const
{
    const std::optional<double> secondes = nombre(QStringLiteral("expires_in"));
    if (!secondes || !(*secondes >= 0))
        return std::nullopt;
    return qint64(std::min(*secondes, double(DureeValiditeMaximale)));
}

std::optional<double> ReponseJeton::nombre(const QString &membre) const
{
    const QJsonValue valeur = corps.value(membre);
    bool lu = valeur.isDouble();
    const double nombre = lu ? valeur.toDouble() : valeur.toString().toDouble(&lu);
    return lu ? std::optional(nombre) : std::nullopt;
}

DemandeJeton::DemandeJeton(QObject *parent)
    : QObject(parent)
{
    m_delai.setSingleShot(true);
    m_delai.setInterval(DelaiMaximalParDefaut);
    connect(&m_delai, &QTimer::timeout, this, [this] { terminer(ReponseJeton{ReponseJeton::Etat::Injoignable, {}, {}}); });
}

DemandeJeton::~DemandeJeton()
{
    abandonner();
}

DemandeJeton::Champs DemandeJeton::champsRafraichissement(const QString &identifiantClient,
                                                           const QString &jetonRafraichissement)
{
    return {{QStringLiteral("grant_type"), QStringLiteral("refresh_token")},
            {QStringLiteral("refresh_token"), jetonRafraichissement},
            {QStringLiteral("client_id"), identifiantClient}};
}

void DemandeJeton::envoyer(const QUrl &adresse, const Champs &champs)
{
    abandonner();
    if (!ParametresOAuth2::adresseAcceptee(adresse)) {
        // Never a secret in clear off this machine, whatever the file said.
        m_refusImmediat = true;
        QMetaObject::invokeMethod(
            this, [this] { terminer(ReponseJeton{ReponseJeton::Etat::Incorrecte, {}, {}}); }, Qt::QueuedConnection);
        return;
    }
    // Made at the first form only: an account that never signs in this way loads nothing of it.
    if (!m_reseau)
        m_reseau = new QNetworkAccessManager(this);
    QUrlQuery formulaire;
    for (const auto &[nom, valeur] : champs)
        formulaire.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(nom)),
                                QString::fromLatin1(QUrl::toPercentEncoding(valeur)));
    QNetworkRequest requete(adresse);
    requete.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    requete.setRawHeader("Accept", "application/json");
    requete.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    requete.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    requete.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    if (!m_autorites.isEmpty() && adresse.scheme() == QLatin1String("https")) {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates(m_autorites);
        requete.setSslConfiguration(configuration);
    }
    m_reponse = m_reseau->post(requete, formulaire.toString(QUrl::FullyEncoded).toLatin1());
    connect(m_reponse, &QNetworkReply::finished, this, &DemandeJeton::reponseArrivee);
    connect(m_reponse, &QNetworkReply::downloadProgress, this, [this](qint64 recus) {
        if (recus > TailleMaximaleReponse)
            terminer(ReponseJeton{ReponseJeton::Etat::Incorrecte, {}, {}});
    });
    m_delai.start();
}

void DemandeJeton::abandonner()
{
    m_delai.stop();
    m_refusImmediat = false;
    if (QNetworkReply *reponse = m_reponse) {
        m_reponse = nullptr;
        reponse->disconnect(this);
        reponse->abort();
        reponse->deleteLater();
    }
}

void DemandeJeton::terminer(const ReponseJeton &reponse)
{
    if (!enCours())
        return;
    abandonner();
    Q_EMIT repondu(reponse);
}

void DemandeJeton::reponseArrivee()
{
    const QVariant statut = m_reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    ReponseJeton reponse;
    if (!statut.isValid()) {
        terminer(reponse);
        return;
    }
    const QByteArray octets = m_reponse->read(TailleMaximaleReponse + 1);
    QJsonParseError analyse;
    const QJsonDocument document = QJsonDocument::fromJson(octets, &analyse);
    const int code = statut.toInt();
    reponse.corps = document.object();
    reponse.erreur = reponse.corps.value(QStringLiteral("error")).toString();
    if (octets.size() > TailleMaximaleReponse || analyse.error != QJsonParseError::NoError || !document.isObject())
        reponse.etat = ReponseJeton::Etat::Incorrecte;
    else if (code >= 200 && code < 300)
        reponse.etat = ReponseJeton::Etat::Reussie;
    else if (code >= 400 && code < 500 && !reponse.erreur.isEmpty())
        reponse.etat = ReponseJeton::Etat::Refusee;
    else
        reponse.etat = ReponseJeton::Etat::Incorrecte;
    if (reponse.etat != ReponseJeton::Etat::Refusee)
        reponse.erreur.clear();
    if (reponse.etat == ReponseJeton::Etat::Incorrecte)
        reponse.corps = QJsonObject();
    terminer(reponse);
}
