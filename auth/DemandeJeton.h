#pragma once

#include <QJsonObject>
#include <QList>
#include <QNetworkReply>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <optional>
#include <utility>

class QNetworkAccessManager;

// What an authorization server answered to a form sent to one of its endpoints (token, device
// authorization), as the OAuth2 documents shape it: a JSON object, with "error" on a refusal.
struct ReponseJeton
{
    enum class Etat {
        // A JSON object with a success status.
        Reussie,
        // The server said why it refuses ("error"): invalid_grant, authorization_pending, ...
        Refusee,
        // No answer within the limit: no route, no name, refused connection, failed or
        // untrusted TLS, silence.
        Injoignable,
        // An answer that is not one: another status, not JSON, too large, a redirection.
        Incorrecte,
    };

    Etat etat = Etat::Injoignable;
    // The refusal's "error" code, for Refusee.
    QString erreur;
    // The whole JSON object, for Reussie and Refusee.
    QJsonObject corps;

    // The usual members of a token answer; empty or nothing when the answer lacks them.
    QString jetonAcces() const;
    QString jetonRafraichissement() const;
    // "expires_in", in seconds, one day at most: a token is renewed at least that often, and a
    // huge figure would overflow where it is turned into a whole number and into milliseconds.
    std::optional<qint64> dureeValidite() const;
    static constexpr qint64 DureeValiditeMaximale = 24 * 3600;
    // A member that holds a number: a JSON number, or a string of digits as some servers give it.
    std::optional<double> nombre(const QString &membre) const;
};

// One form at a time to an endpoint of an authorization server: an
// application/x-www-form-urlencoded POST, answered in JSON, over HTTPS with a certificate the
// system's authorities verify, or plain HTTP to a loopback address only. Redirections are never
// followed: the form may carry a secret. The limit bounds the whole exchange. A new form,
// abandonner() or the end of this object drops the one under way; its answer then reaches nobody.
class DemandeJeton : public QObject
{
    Q_OBJECT

public:
    using Champs = QList<std::pair<QString, QString>>;

    // A token answer is a few hundred bytes; a larger one is not an answer.
    static constexpr qint64 TailleMaximaleReponse = 65536;
    static constexpr int DelaiMaximalParDefaut = 30000;

    explicit DemandeJeton(QObject *parent = nullptr);
    ~DemandeJeton() override;

    void setDelaiMaximal(int millisecondes) { m_delai.setInterval(millisecondes); }
    // Tests trust an authority of their own; the program keeps the system's (an empty list).
    void setAutorites(const QList<QSslCertificate> &autorites) { m_autorites = autorites; }

    // repondu() always follows, never from inside this call.
    void envoyer(const QUrl &adresse, const Champs &champs);
    void abandonner();
    bool enCours() const { return m_reponse != nullptr || m_refusImmediat; }

    // The form of a refresh grant (RFC 6749, 6).
    static Champs champsRafraichissement(const QString &identifiantClient, const QString &jetonRafraichissement);

Q_SIGNALS:
    void repondu(const ReponseJeton &reponse);

private:
    void terminer(const ReponseJeton &reponse);
    void reponseArrivee();

    QNetworkAccessManager *m_reseau = nullptr;
    QPointer<QNetworkReply> m_reponse;
    QTimer m_delai;
    QList<QSslCertificate> m_autorites;
    bool m_refusImmediat = false;
};
