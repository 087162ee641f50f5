#include "discover/SourceAutoconfig.h"

#include "discover/DocumentAutoconfig.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QUrlQuery>

const QString SourceAutoconfig::Origine = QStringLiteral("configuration publiée par le domaine");

SourceAutoconfig::~SourceAutoconfig()
{
    annuler();
}

QList<QUrl> SourceAutoconfig::adresses(const AdresseCourriel &adresse)
{
    QUrlQuery requete;
    requete.addQueryItem(QStringLiteral("emailaddress"), QString::fromUtf8(QUrl::toPercentEncoding(adresse.complete)));
    QList<QUrl> liste;
    for (const QString &debut : {QStringLiteral("https://autoconfig.%1/mail/config-v1.1.xml"),
                                 QStringLiteral("https://%1/.well-known/autoconfig/mail/config-v1.1.xml")}) {
        QUrl url(debut.arg(adresse.domaine));
        url.setQuery(requete);
        liste.append(url);
    }
    return liste;
}

void SourceAutoconfig::chercher(const AdresseCourriel &adresse)
{
    annuler();
    m_adresse = adresse;
    if (!m_reseau) {
        m_reseau = new QNetworkAccessManager(this);
        m_reseau->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    demander(0);
}

void SourceAutoconfig::annuler()
{
    if (!m_reponse)
        return;
    m_reponse->disconnect(this);
    m_reponse->abort();
    m_reponse->deleteLater();
    m_reponse = nullptr;
}

void SourceAutoconfig::demander(qsizetype index)
{
    const QList<QUrl> liste = adresses(m_adresse);
    if (index >= liste.size()) {
        Q_EMIT rienTrouve();
        return;
    }
    m_index = index;
    m_document.clear();
    QNetworkRequest requete(liste.at(index));
    // A document from a cache or a cookie of an earlier answer would not be this domain's word now.
    requete.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    requete.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    m_reponse = m_reseau->get(requete);
    // What waits to be read stays within the bound too, however fast the server sends.
    m_reponse->setReadBufferSize(DocumentAutoconfig::TailleMaximale + 1);
    connect(m_reponse, &QNetworkReply::readyRead, this, &SourceAutoconfig::recevoir);
    connect(m_reponse, &QNetworkReply::finished, this, &SourceAutoconfig::terminee);
}

bool SourceAutoconfig::lireRecu()
{
    m_document += m_reponse->read(DocumentAutoconfig::TailleMaximale + 1 - m_document.size());
    return m_document.size() <= DocumentAutoconfig::TailleMaximale && m_reponse->bytesAvailable() == 0;
}

void SourceAutoconfig::recevoir()
{
    // Too large: not read any further, and the next address is asked.
    if (!lireRecu()) {
        annuler();
        demander(m_index + 1);
    }
}

void SourceAutoconfig::terminee()
{
    const bool reussie = m_reponse->error() == QNetworkReply::NoError
                         && m_reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200
                         && m_reponse->url().scheme() == QLatin1String("https") && lireRecu();
    m_reponse->deleteLater();
    m_reponse = nullptr;
    const QList<ReglageTrouve> offres =
        reussie ? DocumentAutoconfig::lire(m_document, m_adresse, Origine) : QList<ReglageTrouve>();
    if (offres.isEmpty())
        demander(m_index + 1);
    else
        Q_EMIT trouve(offres);
}
