#include "auth/AutorisationAppareil.h"

#include "auth/MessagesAutorisation.h"

#include <algorithm>

namespace {

// RFC 8628 makes it required; a provider that leaves it out gets the usual quarter of an hour.
constexpr int DureeCodeParDefaut = 900;
// No code lives longer, and no wait between polls is longer: the timers count in milliseconds.
constexpr int DureeMaximale = 3600;

// The answer's number of seconds, from 1 to DureeMaximale; `parDefaut` for anything else.
int secondes(const ReponseJeton &reponse, const QString &membre, int parDefaut)
{
    const std::optional<double> lu = reponse.nombre(membre);
    if (!lu || !(*lu >= 1))
        return parDefaut;
    return int(std::min(*lu, double(DureeMaximale)));
}
}

AutorisationAppareil::AutorisationAppareil(QObject *parent)
    : QObject(parent)
{
    m_interrogation.setSingleShot(true);
    m_limite.setSingleShot(true);
    connect(&m_interrogation, &QTimer::timeout, this, &AutorisationAppareil::interroger);
    connect(&m_limite, &QTimer::timeout, this, &AutorisationAppareil::delaiEcoule);
    connect(&m_demande, &DemandeJeton::repondu, this, &AutorisationAppareil::reponse);
}

void AutorisationAppareil::demarrer(const ParametresOAuth2 &parametres, const QStringList &portees)
{
    annuler();
    m_parametres = parametres;
    m_intervalle = IntervalleParDefaut;
    m_etape = Etape::DemandeCode;
    m_demande.envoyer(parametres.appareil, {{QStringLiteral("client_id"), parametres.identifiantClient},
                                            {QStringLiteral("scope"), portees.join(QLatin1Char(' '))}});
}

void AutorisationAppareil::annuler()
{
    m_etape = Etape::Arretee;
    m_interrogation.stop();
    m_limite.stop();
    m_demande.abandonner();
    m_codeAppareil.clear();
}

void AutorisationAppareil::interroger()
{
    if (m_etape != Etape::Attente || m_demande.enCours())
        return;
    m_interrogation.stop();
    m_demande.envoyer(m_parametres.jeton, {{QStringLiteral("grant_type"), QString::fromLatin1(GrantAppareil)},
                                           {QStringLiteral("device_code"), m_codeAppareil},
                                           {QStringLiteral("client_id"), m_parametres.identifiantClient}});
}

void AutorisationAppareil::delaiEcoule()
{
    if (m_etape == Etape::Attente)
        echouer(MessagesAutorisation::expiree());
}

void AutorisationAppareil::reponse(const ReponseJeton &reponse)
{
    if (m_etape == Etape::DemandeCode)
        codeArrive(reponse);
    else if (m_etape == Etape::Attente)
        jetonArrive(reponse);
}

void AutorisationAppareil::codeArrive(const ReponseJeton &reponse)
{
    if (reponse.etat != ReponseJeton::Etat::Reussie) {
        echouer(MessagesAutorisation::echec(reponse));
        return;
    }
    const QJsonObject &corps = reponse.corps;
    m_codeAppareil = corps.value(QStringLiteral("device_code")).toString();
    const QString codeUtilisateur = corps.value(QStringLiteral("user_code")).toString();
    // Some providers still use the draft's name.
    QString texteAdresse = corps.value(QStringLiteral("verification_uri")).toString();
    if (texteAdresse.isEmpty())
        texteAdresse = corps.value(QStringLiteral("verification_url")).toString();
    const QUrl adresse(texteAdresse, QUrl::StrictMode);
    // The address goes to the desktop's opener: a web page of the provider, nothing else.
    if (m_codeAppareil.isEmpty() || codeUtilisateur.isEmpty() || !adresse.isValid()
        || !ParametresOAuth2::adresseAcceptee(adresse)) {
        echouer(MessagesAutorisation::echec(ReponseJeton{ReponseJeton::Etat::Incorrecte, {}, {}}));
        return;
    }
    m_intervalle = secondes(reponse, QStringLiteral("interval"), IntervalleParDefaut);
    m_etape = Etape::Attente;
    m_limite.start(secondes(reponse, QStringLiteral("expires_in"), DureeCodeParDefaut) * 1000);
    m_interrogation.start(m_intervalle * 1000);
    Q_EMIT codeRecu(adresse, codeUtilisateur);
}

void AutorisationAppareil::jetonArrive(const ReponseJeton &reponse)
{
    const bool attendre = reponse.etat == ReponseJeton::Etat::Refusee
                          && (reponse.erreur == QLatin1String("authorization_pending")
                              || reponse.erreur == QLatin1String("slow_down"));
    if (attendre) {
        if (reponse.erreur == QLatin1String("slow_down"))
            m_intervalle = std::min(m_intervalle + Ralentissement, DureeMaximale);
        m_interrogation.start(m_intervalle * 1000);
        Q_EMIT enAttente();
        return;
    }
    const QString jeton = reponse.jetonRafraichissement();
    if (reponse.etat != ReponseJeton::Etat::Reussie || jeton.isEmpty()) {
        echouer(MessagesAutorisation::echec(reponse));
        return;
    }
    annuler();
    Q_EMIT accordee(jeton);
}

void AutorisationAppareil::echouer(const QString &message)
{
    annuler();
    Q_EMIT echouee(message);
}
