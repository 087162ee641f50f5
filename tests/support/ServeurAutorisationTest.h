#pragma once

#include "auth/ParametresOAuth2.h"

#include <QByteArray>
#include <QHash>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>
#include <optional>

class QTcpSocket;

// An authorization server for the tests, on 127.0.0.1 and a port of its own, in the test's
// thread, speaking just enough HTTP/1.1 (one request a connection, then close):
//
//   POST /appareil        device authorization (RFC 8628): client_id, scope
//   GET  /autoriser       the browser's page of the code grant: answers at once with a redirection
//                         to redirect_uri, carrying code and state, or error=access_denied
//   POST /jeton           token endpoint: grant_type device_code, authorization_code (PKCE S256
//                         checked), refresh_token (rotated when asked)
//   POST /introspection   token introspection (RFC 7662) for the mail server: token
//
// The test plays the user with approuverAppareil() and friends, and with setAutorisationAccordee()
// for the browser's page. Access tokens never expire by the clock: expirerJetonsAcces() ends them
// at once, as time would, and setDureeValidite() sets the "expires_in" the answers announce.
class ServeurAutorisationTest : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *GrantAppareil = "urn:ietf:params:oauth:grant-type:device_code";

    explicit ServeurAutorisationTest(QObject *parent = nullptr);
    ~ServeurAutorisationTest() override;

    quint16 port() const { return m_serveur.serverPort(); }
    // http://127.0.0.1:<port><chemin>, or https:// once encrypted.
    QUrl adresse(const QString &chemin) const;
    // The connections that come from now on speak TLS with this certificate and key.
    void setChiffrement(const QSslConfiguration &configuration) { m_serveur.chiffrement = configuration; }
    // The "oauth2" object of a providers file entry pointing at this server.
    QByteArray objetFournisseur() const;
    // The same settings as the program reads them from that entry, for the provider "Essai"
    // whose mail server is this machine's 127.0.0.1.
    ParametresOAuth2 parametres() const;

    // The client id the server knows; any other gets invalid_client.
    QString identifiantClient = QStringLiteral("vigipost-essai");
    // The user the browser's page approves for.
    QString utilisateurNavigateur = QStringLiteral("trois");

    // A refresh token for the user, as a finished approval would have left.
    QString creerJetonRafraichissement(const QString &utilisateur);
    bool jetonRafraichissementValide(const QString &jeton) const { return m_rafraichissements.contains(jeton); }
    // The refresh token given last, by an approval or a renewal.
    QString dernierJetonRafraichissement() const { return m_dernierRafraichissement; }
    // Each refresh grant gives a new refresh token and ends the one it used.
    void setRotation(bool rotation) { m_rotation = rotation; }
    // Refresh tokens are refused from now on (invalid_grant), as after a revocation.
    void revoquerJetonsRafraichissement() { m_rafraichissements.clear(); }
    // The "expires_in" of the next access tokens; negative leaves it out.
    void setDureeValidite(qint64 secondes) { m_dureeValidite = secondes; }
    // That "expires_in" as a string of digits, as some servers give it, instead of a number.
    void setDureeValiditeEnTexte(bool enTexte) { m_dureeValiditeEnTexte = enTexte; }
    // The next access tokens are this long at least (real ones run to a few kilobytes).
    void setLongueurJetonsAcces(int longueur) { m_longueurAcces = longueur; }
    // Every access token given so far is no longer active.
    void expirerJetonsAcces() { m_acces.clear(); }
    bool jetonAccesValide(const QString &jeton) const { return m_acces.contains(jeton); }
    // Every access token ever given, in order.
    const QStringList &jetonsAccesDonnes() const { return m_jetonsDonnes; }
    // The requests are read and never answered: an endpoint that does not answer in time.
    void setMuet(bool muet) { m_muet = muet; }

    // Device grant: the user code of the last device authorization, and what the user does.
    QString dernierCodeUtilisateur() const { return m_dernierCodeUtilisateur; }
    void approuverAppareil(const QString &codeUtilisateur, const QString &utilisateur);
    void refuserAppareil(const QString &codeUtilisateur);
    void expirerAppareil(const QString &codeUtilisateur);
    // The next poll of that device is answered slow_down, whatever its state.
    void ralentirAppareil(const QString &codeUtilisateur);
    // The interval the device authorization announces, in seconds: a number, a string, or
    // Undefined for none.
    QJsonValue intervalleAppareil = 5;
    // The device authorization names its page "verification_url", the draft's spelling.
    bool adresseVerificationBrouillon = false;

    // Code grant: whether the browser's page approves, and what it was asked.
    void setAutorisationAccordee(bool accordee) { m_autorisationAccordee = accordee; }
    QUrlQuery derniereAutorisation() const { return m_derniereAutorisation; }

    // The requests received, path and form (or query), in order.
    struct Requete
    {
        QString methode;
        QString chemin;
        QUrlQuery champs;
    };
    const QList<Requete> &requetes() const { return m_requetes; }
    // The number of token requests with this grant_type.
    int nombreDemandes(const QString &grant) const;

private:
    struct Appareil
    {
        QString codeUtilisateur;
        QString utilisateur;
        enum class Etat { EnAttente, Approuve, Refuse, Expire, Utilise } etat = Etat::EnAttente;
        bool ralentir = false;
    };
    struct CodeAutorisation
    {
        QString utilisateur;
        QString redirection;
        QString defi;
    };
    struct Reponse
    {
        int statut = 200;
        QByteArray corps;
        QByteArray redirection;
    };

    void nouvelleConnexion();
    void lire(QTcpSocket *socket);
    Reponse traiter(const Requete &requete);
    Reponse jeton(const QUrlQuery &champs);
    Reponse jetonAppareil(const QUrlQuery &champs);
    Reponse jetonCode(const QUrlQuery &champs);
    Reponse jetonRafraichi(const QUrlQuery &champs);
    Reponse autoriser(const QUrlQuery &champs);
    Reponse jetonsPour(const QString &utilisateur, bool avecRafraichissement);
    static Reponse refus(const QString &erreur, int statut = 400);
    Appareil *appareilDuCode(const QString &codeUtilisateur);

    // Hands out TLS connections once asked to.
    class Ecoute : public QTcpServer
    {
    public:
        std::optional<QSslConfiguration> chiffrement;

    protected:
        void incomingConnection(qintptr descripteur) override;
    };

    Ecoute m_serveur;
    QHash<QTcpSocket *, QByteArray> m_tampons;
    QList<Requete> m_requetes;
    QHash<QString, QString> m_rafraichissements; // refresh token -> user
    QString m_dernierRafraichissement;
    QHash<QString, QString> m_acces;             // access token -> user
    QStringList m_jetonsDonnes;
    QHash<QString, Appareil> m_appareils;        // device code -> device
    QHash<QString, CodeAutorisation> m_codes;    // authorization code -> what it was given for
    QString m_dernierCodeUtilisateur;
    QUrlQuery m_derniereAutorisation;
    qint64 m_dureeValidite = 3600;
    bool m_dureeValiditeEnTexte = false;
    int m_longueurAcces = 0;
    bool m_rotation = false;
    bool m_muet = false;
    bool m_autorisationAccordee = true;
    int m_numero = 0;
};
