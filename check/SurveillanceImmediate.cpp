#include "check/SurveillanceImmediate.h"

#include "auth/FabriqueIdentifiants.h"
#include "check/DialogueImmediat.h"
#include "check/SessionCompte.h"

#include <algorithm>
#include <limits>

namespace {

const QString TexteServeurFautif = QStringLiteral(" [ERREUR: le serveur signale sans cesse des changements]");

}

SurveillanceImmediate::SurveillanceImmediate(const Compte &compte, const FabriqueIdentifiants &identifiants,
                                             std::function<qint64()> horloge, QObject *parent)
    : QObject(parent)
    , m_compte(compte)
    , m_identifiants(identifiants)
    , m_horloge(std::move(horloge))
    , m_delaiMaximal(LiaisonServeur::DelaiMaximalParDefaut)
{
    m_minuterie.setSingleShot(true);
    connect(&m_minuterie, &QTimer::timeout, this, &SurveillanceImmediate::echeance);
}

SurveillanceImmediate::~SurveillanceImmediate()
{
    fermer();
}

void SurveillanceImmediate::ouvrir()
{
    if (m_etat == Etat::SansIdle || m_etat == Etat::ApprobationPerdue)
        return;
    fermer();
    m_etat = Etat::Ouverture;
    auto *dialogue = new DialogueImmediat(this);
    m_dialogue = dialogue;
    dialogue->setPort(m_port);
    dialogue->setDelaiMaximal(m_delaiMaximal);
    dialogue->liaison().setAutorites(m_autorites);
    connect(dialogue, &DialogueImmediat::nombreLu, this, &SurveillanceImmediate::nombreLu);
    connect(dialogue, &DialogueImmediat::lectureDemandee, this, &SurveillanceImmediate::lectureDemandee);
    connect(dialogue, &DialogueImmediat::veilleCommencee, this, [this] {
        m_debutVeille = m_horloge();
        if (!m_ecouteDepuis)
            m_ecouteDepuis = m_debutVeille;
        programmer();
    });
    connect(&dialogue->liaison(), &LiaisonServeur::ligneRecue, this, [this] { m_derniereActivite = m_horloge(); });
    auto *session = new SessionCompte(this);
    m_session = session;
    session->setHorloge(m_horloge);
    session->setDelaiMaximal(m_delaiMaximal);
    // Queued: the dialogue goes once its own handlers have returned.
    connect(session, &SessionCompte::termine, this, &SurveillanceImmediate::sessionTerminee, Qt::QueuedConnection);
    m_derniereActivite = m_horloge();
    // Each opening asks anew: a token in memory only while it lasts, the desktop's of the moment.
    session->demarrer(m_compte, m_identifiants.creer(m_compte), *dialogue);
}

void SurveillanceImmediate::reprendre()
{
    if (m_etat != Etat::ApprobationPerdue)
        return;
    m_etat = Etat::Fermee;
    ouvrir();
}

void SurveillanceImmediate::fermer()
{
    m_minuterie.stop();
    // A connection that listened for a renewal period was sound: what ends next waits the first wait.
    if (m_ecouteDepuis && m_horloge() - *m_ecouteDepuis >= RenouvellementMs)
        m_echecs = 0;
    m_ecouteDepuis.reset();
    m_cadence = CadenceLectures();
    if (m_session) {
        m_session->disconnect(this);
        m_session->abandonner();
        m_session->deleteLater();
    }
    if (m_dialogue) {
        m_dialogue->disconnect(this);
        m_dialogue->interrompre();
        m_dialogue->deleteLater();
    }
    if (m_etat != Etat::SansIdle && m_etat != Etat::ApprobationPerdue)
        m_etat = Etat::Fermee;
}

void SurveillanceImmediate::relire()
{
    if (m_dialogue && m_etat == Etat::Connectee)
        lire();
}

void SurveillanceImmediate::lire()
{
    m_cadence.commencee(m_horloge());
    m_dialogue->relire();
}

// The server asks for the count: it is read now if its turn has come, otherwise the timer waits.
void SurveillanceImmediate::lectureDemandee()
{
    m_cadence.demandee(m_horloge());
    if (m_horloge() >= *m_cadence.lectureRetenue())
        lire();
    else
        programmer();
}

void SurveillanceImmediate::nombreLu(qint32 nombre, const EtatBoite &etat, bool change)
{
    if (m_session)
        m_session->leverDelai();
    m_premiereLecture = m_etat != Etat::Connectee;
    m_etat = Etat::Connectee;
    // The pace starts after the opening's read: a connection just opened has no requests of its
    // server to judge it by, and the first news after it is read at once.
    if (!m_premiereLecture)
        m_cadence.terminee(m_horloge(), change);
    // Reopened as a lost connection is, after its growing wait: a server that lost its way may
    // find it again on a new connection.
    if (m_cadence.enPanne()) {
        perdre(ResultatCompte::echec(ResultatCompte::Erreur::Serveur, TexteServeurFautif));
        return;
    }
    m_resultat = ResultatCompte::compte(ResultatCompte::Decompte::NonLus, nombre, etat);
    programmer();
    Q_EMIT resultatChange();
}

void SurveillanceImmediate::sessionTerminee()
{
    if (!m_session)
        return;
    const bool sansIdle = m_session->dialogueParle() && m_dialogue && m_dialogue->sansIdle();
    const ResultatCompte resultat = m_session->resultat();
    fermer();
    // Without IDLE the account stays with the periodic checks, which make its line.
    if (sansIdle) {
        m_etat = Etat::SansIdle;
    } else if (resultat.erreur == ResultatCompte::Erreur::ApprobationPerdue) {
        // Asking again could not help: the token endpoint is left alone until the user acts.
        m_etat = Etat::ApprobationPerdue;
        m_resultat = resultat;
        Q_EMIT resultatChange();
    } else {
        perdre(resultat);
    }
}

// The account's line shows why; the next attempt waits longer each time, up to the last wait.
void SurveillanceImmediate::perdre(const ResultatCompte &resultat)
{
    fermer();
    const int rang = std::min<int>(m_echecs, int(std::size(AttentesMs)) - 1);
    ++m_echecs;
    m_etat = Etat::Attente;
    m_prochainEssai = m_horloge() + AttentesMs[rang];
    m_resultat = resultat;
    programmer();
    Q_EMIT resultatChange();
}

void SurveillanceImmediate::echeance()
{
    const qint64 maintenant = m_horloge();
    if (m_etat == Etat::Attente && maintenant >= m_prochainEssai) {
        ouvrir();
        return;
    }
    if (m_etat == Etat::Connectee && m_dialogue) {
        if (maintenant - m_derniereActivite > SilenceMaximalMs) {
            perdre(ResultatCompte::echec(ResultatCompte::Erreur::Delai, LiaisonServeur::TexteSansReponse));
            return;
        }
        const bool renouveler = m_dialogue->enVeille() && maintenant - m_debutVeille >= RenouvellementMs;
        if (renouveler || maintenant >= m_cadence.lectureRetenue().value_or(std::numeric_limits<qint64>::max()))
            lire();
    }
    programmer();
}

void SurveillanceImmediate::programmer()
{
    qint64 echeance = 0;
    if (m_etat == Etat::Attente) {
        echeance = m_prochainEssai;
    } else if (m_etat == Etat::Connectee) {
        echeance = m_derniereActivite + SilenceMaximalMs + 1;
        if (m_dialogue && m_dialogue->enVeille())
            echeance = std::min(echeance, m_debutVeille + RenouvellementMs);
        if (const auto lecture = m_cadence.lectureRetenue())
            echeance = std::min(echeance, *lecture);
    } else {
        m_minuterie.stop();
        return;
    }
    m_minuterie.start(int(std::clamp<qint64>(echeance - m_horloge(), 0, std::numeric_limits<int>::max())));
}
