#pragma once

#include "auth/DemandeJeton.h"
#include "auth/ParametresOAuth2.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>

// The device authorization grant (RFC 8628): the provider gives a code that the user types on
// its page, in any browser, while the program asks the token endpoint at the interval the
// provider set whether the user has approved. Ends with a refresh token (accordee) or a French
// reason (echouee), once; annuler() ends it silently at any step.
class AutorisationAppareil : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *GrantAppareil = "urn:ietf:params:oauth:grant-type:device_code";
    // RFC 8628: the interval when the provider gives none, and what slow_down adds to it.
    static constexpr int IntervalleParDefaut = 5;
    static constexpr int Ralentissement = 5;

    explicit AutorisationAppareil(QObject *parent = nullptr);

    // Asks the provider for a code for these scopes; codeRecu() or echouee() follows.
    void demarrer(const ParametresOAuth2 &parametres, const QStringList &portees);
    void annuler();
    bool enCours() const { return m_etape != Etape::Arretee; }

    // The poll timer's tick: asks the token endpoint now, unless a question is already under way.
    void interroger();
    // The end of the code's life, as the provider announced it.
    void delaiEcoule();

    // The seconds between two polls, as the provider asks for now.
    int intervalle() const { return m_intervalle; }
    bool interrogationPrevue() const { return m_interrogation.isActive(); }
    // For tests over https.
    DemandeJeton &demande() { return m_demande; }

Q_SIGNALS:
    // What the user opens and types.
    void codeRecu(const QUrl &adresse, const QString &code);
    // The user has not approved yet; the next poll is planned.
    void enAttente();
    void accordee(const QString &jetonRafraichissement);
    void echouee(const QString &message);

private:
    enum class Etape { Arretee, DemandeCode, Attente };

    void reponse(const ReponseJeton &reponse);
    void codeArrive(const ReponseJeton &reponse);
    void jetonArrive(const ReponseJeton &reponse);
    void echouer(const QString &message);

    DemandeJeton m_demande;
    QTimer m_interrogation;
    QTimer m_limite;
    ParametresOAuth2 m_parametres;
    Etape m_etape = Etape::Arretee;
    QString m_codeAppareil;
    int m_intervalle = IntervalleParDefaut;
};
