#include "auth/SourceJetonOAuth2.h"

#include "auth/JetonsOAuth2.h"

SourceJetonOAuth2::SourceJetonOAuth2(const Compte &compte, std::unique_ptr<SourceIdentifiants> rafraichissement,
                                     Trousseau *trousseauDuJeton, JetonsOAuth2 &jetons, QObject *parent)
    : SourceIdentifiants(parent)
    , m_compte(compte)
    , m_rafraichissement(std::move(rafraichissement))
    , m_trousseauDuJeton(trousseauDuJeton)
    , m_jetons(jetons)
{
}

SourceJetonOAuth2::~SourceJetonOAuth2()
{
    abandonner();
}

void SourceJetonOAuth2::demander(bool renouveler, int delaiMs, Suite suite)
{
    abandonner();
    m_rafraichissement->demander(false, delaiMs, [this, renouveler, delaiMs, suite](const Identifiants &lu) {
        if (lu.genre == Identifiants::Genre::Erreur)
            suite(lu);
        else
            demanderJeton(lu.secret, renouveler, delaiMs, suite);
    });
}

void SourceJetonOAuth2::demanderJeton(const QString &rafraichissement, bool renouveler, int delaiMs,
                                      const Suite &suite)
{
    m_attenteJeton = new QObject(this);
    m_jetons.demander(m_compte, rafraichissement, m_trousseauDuJeton, renouveler, delaiMs, m_attenteJeton,
                      [this, suite](const JetonsOAuth2::Reponse &reponse) {
                          m_attenteJeton->deleteLater();
                          m_attenteJeton = nullptr;
                          if (reponse.texteErreur.isEmpty()) {
                              suite(Identifiants::jeton(reponse.jetonAcces));
                              return;
                          }
                          suite(Identifiants::erreur(reponse.texteErreur,
                                                     reponse.texteErreur == JetonsOAuth2::TexteAutorisationExpiree
                                                         ? Identifiants::Echec::ApprobationPerdue
                                                         : Identifiants::Echec::Indisponibles));
                      });
}

void SourceJetonOAuth2::abandonner()
{
    m_rafraichissement->abandonner();
    // Later: the answer being delivered may be this very one's.
    if (m_attenteJeton)
        m_attenteJeton->deleteLater();
    m_attenteJeton = nullptr;
}

QString SourceJetonOAuth2::texteDelaiDepasse() const
{
    return m_attenteJeton ? JetonsOAuth2::TexteServiceInjoignable : m_rafraichissement->texteDelaiDepasse();
}
