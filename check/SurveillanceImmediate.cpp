#include "check/SurveillanceImmediate.h"

#include "check/DialogueCompte.h"
#include "check/DialogueImmediat.h"
#include "check/TexteNombreMessages.h"
#include "store/CleTrousseau.h"

#include <algorithm>

SurveillanceImmediate::SurveillanceImmediate(const Compte &compte, std::function<qint64()> horloge, QObject *parent)
    : QObject(parent)
    , m_compte(compte)
    , m_horloge(std::move(horloge))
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
    if (m_etat == Etat::SansIdle)
        return;
    fermer();
    m_etat = Etat::Ouverture;
    if (!m_trousseau || !m_compte.passe.isEmpty()) {
        connecter(m_compte);
        return;
    }
    m_demandePasse.lire(*m_trousseau, CleTrousseau(m_compte), [this](const Trousseau::Reponse &reponse) {
        if (reponse.etat != Trousseau::Etat::Reussi) {
            perdre(reponse.etat == Trousseau::Etat::Absent ? DialogueCompte::TextePasseAbsentDuTrousseau
                                                           : DialogueCompte::TexteTrousseauInaccessible);
            return;
        }
        Compte avecPasse = m_compte;
        avecPasse.passe = reponse.secret;
        connecter(avecPasse);
    });
}

void SurveillanceImmediate::connecter(const Compte &compte)
{
    auto *dialogue = new DialogueImmediat(this);
    m_dialogue = dialogue;
    dialogue->setPort(m_port);
    dialogue->liaison().setAutorites(m_autorites);
    connect(dialogue, &DialogueImmediat::nombreLu, this, &SurveillanceImmediate::nombreLu);
    connect(dialogue, &DialogueImmediat::veilleCommencee, this, [this] {
        m_debutVeille = m_horloge();
        programmer();
    });
    connect(&dialogue->liaison(), &LiaisonServeur::ligneRecue, this, [this] { m_derniereActivite = m_horloge(); });
    // Queued: the dialogue goes once its own handlers have returned.
    connect(dialogue, &DialogueImmediat::termine, this, &SurveillanceImmediate::dialogueTermine, Qt::QueuedConnection);
    m_derniereActivite = m_horloge();
    dialogue->demarrer(compte);
}

void SurveillanceImmediate::fermer()
{
    m_minuterie.stop();
    m_demandePasse.abandonner();
    if (m_dialogue) {
        m_dialogue->disconnect(this);
        m_dialogue->liaison().fermer();
        m_dialogue->deleteLater();
    }
    if (m_etat != Etat::SansIdle)
        m_etat = Etat::Fermee;
}

void SurveillanceImmediate::relire()
{
    if (m_dialogue && m_etat == Etat::Connectee)
        m_dialogue->relire();
}

void SurveillanceImmediate::nombreLu(qint32 nombre, const EtatBoite &etat)
{
    m_premiereLecture = m_etat != Etat::Connectee;
    m_etat = Etat::Connectee;
    m_echecs = 0;
    m_texteResultat = TexteNombreMessages::nonLus(nombre);
    m_nombreMessages = nombre;
    m_compteLu = true;
    m_etatBoite = etat;
    programmer();
    Q_EMIT resultatChange();
}

void SurveillanceImmediate::dialogueTermine()
{
    if (!m_dialogue)
        return;
    const bool sansIdle = m_dialogue->sansIdle();
    const QString texte = m_dialogue->TexteResultat();
    fermer();
    // Without IDLE the account stays with the periodic checks, which make its line.
    if (sansIdle)
        m_etat = Etat::SansIdle;
    else
        perdre(texte);
}

// The account's line shows why; the next attempt waits longer each time, up to the last wait.
void SurveillanceImmediate::perdre(const QString &texte)
{
    fermer();
    const int rang = std::min<int>(m_echecs, int(std::size(AttentesMs)) - 1);
    ++m_echecs;
    m_etat = Etat::Attente;
    m_prochainEssai = m_horloge() + AttentesMs[rang];
    m_texteResultat = texte;
    m_nombreMessages = 0;
    m_compteLu = false;
    m_etatBoite = {};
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
            perdre(QStringLiteral(" [ERREUR: le serveur ne répond pas]"));
            return;
        }
        if (m_dialogue->enVeille() && maintenant - m_debutVeille >= RenouvellementMs)
            m_dialogue->relire();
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
    } else {
        m_minuterie.stop();
        return;
    }
    m_minuterie.start(int(std::clamp<qint64>(echeance - m_horloge(), 0, std::numeric_limits<int>::max())));
}
