#pragma once

#include "auth/DemandeJeton.h"
#include "auth/ParametresOAuth2.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTimer>
#include <QUrl>

class QTcpSocket;

// The authorization code grant with PKCE (RFC 7636) for a desktop program (RFC 8252): the user
// approves in the browser, which the provider sends back to http://127.0.0.1:<port>/, where a
// one-shot listener of this machine only takes the code; the code, the proof (code_verifier) and
// the same address then go to the token endpoint. The browser gets a short page saying how it
// ended. Ends with a refresh token (accordee) or a French reason (echouee), once; annuler() ends
// it silently at any step.
class AutorisationNavigateur : public QObject
{
    Q_OBJECT

public:
    // Time for the user to sign in and approve, then for the code's exchange.
    static constexpr int DelaiMaximalParDefaut = 5 * 60 * 1000;
    // A browser's request is a few hundred bytes to a few kilobytes.
    static constexpr qsizetype TailleMaximaleRequete = 16384;
    // A browser opens one or two, and a few ahead of need: past these, the listener stops, so
    // that another program of this machine cannot keep it busy or fill the memory.
    static constexpr int NombreMaximalConnexions = 8;

    explicit AutorisationNavigateur(QObject *parent = nullptr);
    ~AutorisationNavigateur() override;

    void setDelaiMaximal(int millisecondes) { m_limite.setInterval(millisecondes); }

    // Starts listening and makes the provider's page address; echouee() follows when nothing can
    // listen on this machine.
    void demarrer(const ParametresOAuth2 &parametres, const QStringList &portees);
    void annuler();
    bool enCours() const { return m_enCours; }

    // The provider's page for the user, to open in the browser.
    QUrl adresseNavigateur() const { return m_adresseNavigateur; }
    // Where the browser comes back: the listener, http://127.0.0.1:<port>/.
    QUrl adresseRetour() const { return m_adresseRetour; }
    bool ecoute() const { return m_ecoute.isListening(); }
    QHostAddress adresseEcoute() const { return m_ecoute.serverAddress(); }

    // The end of the time given to the user.
    void delaiEcoule();

    // For tests over https.
    DemandeJeton &demande() { return m_demande; }

Q_SIGNALS:
    void accordee(const QString &jetonRafraichissement);
    void echouee(const QString &message);

private:
    void nouvelleConnexion();
    void lire(QTcpSocket *socket);
    // The request of the browser that the provider sent back with this run's state.
    void retourNavigateur(QTcpSocket *socket, const QUrlQuery &parametres);
    void jetonArrive(const ReponseJeton &reponse);
    // Ends with `message` as the reason (empty for success), told to the browser still waiting.
    void terminer(const QString &jeton, const QString &message);
    // The listener closes, and its connections with it but `epargnee`.
    void fermerConnexions(const QTcpSocket *epargnee = nullptr);
    static void repondre(QTcpSocket *socket, int statut, const QString &texte);

    QTcpServer m_ecoute;
    QHash<QTcpSocket *, QByteArray> m_tampons;
    int m_connexions = 0;
    // The browser waiting for the page that says how it ended.
    QPointer<QTcpSocket> m_navigateur;
    DemandeJeton m_demande;
    QTimer m_limite;
    ParametresOAuth2 m_parametres;
    QUrl m_adresseNavigateur;
    QUrl m_adresseRetour;
    QString m_etat;
    QString m_verificateur;
    bool m_enCours = false;
};
