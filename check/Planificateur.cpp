#include "check/Planificateur.h"

#include "check/DialogueCompte.h"
#include "check/HorlogeMonotone.h"
#include "check/SurveillanceImmediate.h"
#include "plateforme/ConnexionInternet.h"
#include "plateforme/Services.h"
#include "plateforme/SommeilEtReseau.h"
#include "store/FichierComptes.h"
#include "store/Reglages.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <algorithm>
#include <limits>
#include <utility>

namespace {

// TotalMessages stops at the largest 32-bit count instead of wrapping to a negative one.
qint32 ajouterSansDebordement(qint32 total, qint32 nombre)
{
    return nombre > std::numeric_limits<qint32>::max() - total ? std::numeric_limits<qint32>::max()
                                                                : total + nombre;
}

// The first decision comes a second after the start, as the first tick of a one-second clock did.
constexpr qint64 PremiereDecisionMs = 1000;

}

Planificateur::Planificateur(ConnexionInternet &connexion, FichierComptes &comptes, Reglages &reglages,
                             const FabriqueIdentifiants &identifiants, QObject *parent)
    : QObject(parent)
    , m_connexion(connexion)
    , m_comptes(comptes)
    , m_reglages(reglages)
    , m_dialogue(new DialogueCompte(identifiants, this))
    , m_horloge([] { return QDateTime::currentMSecsSinceEpoch(); })
    , m_horlogeMonotone(horlogeMonotone)
    // Beside the account file, in a file of its own.
    , m_annonce(QFileInfo(comptes.chemin()).absoluteDir().filePath(QStringLiteral("nouveaux.json")))
    , m_immediat(identifiants)
{
    // Queued: the next account starts once the socket's own handler has returned, never inside it.
    connect(m_dialogue, &DialogueCompte::termine, this, &Planificateur::finDialogue, Qt::QueuedConnection);
    connect(&m_immediat, &ConnexionsImmediates::resultatChange, this, &Planificateur::resultatImmediat);
    // After a sleep or a network outage the immediate mode's connections are dead or stale.
    connect(this, &Planificateur::reveil, &m_immediat, &ConnexionsImmediates::reouvrirConnexions);
    connect(this, &Planificateur::connexionRevenue, &m_immediat, &ConnexionsImmediates::reouvrirConnexions);
}

Planificateur::~Planificateur() = default;

void Planificateur::suivre(SommeilEtReseau &evenements)
{
    m_sommeilSuivi = evenements.sommeilSuivi();
    m_reseauSuivi = evenements.reseauSuivi();
    connect(&evenements, &SommeilEtReseau::reveil, this, &Planificateur::apresReveil);
    connect(&evenements, &SommeilEtReseau::connexionRevenue, this, &Planificateur::apresRetourDeLaConnexion);
    planifier();
}

void Planificateur::demarrer()
{
    const qint64 maintenant = m_horlogeMonotone();
    m_repere = {m_horloge(), maintenant};
    m_immediate = true;
    m_echeanceImmediate = maintenant + PremiereDecisionMs;
    planifier();
}

void Planificateur::LancerVerification()
{
    // The timer has fired: whatever happens next asks for it again.
    m_attenteDemandee.reset();
    const qint64 maintenant = m_horlogeMonotone();
    const bool reveille = sommeilConstate(maintenant);
    if (reveille)
        Q_EMIT reveil();
    // Only a connection that the last decision found inactive is watched, and only where nothing
    // tells of its return: one question at each look while there is something to wait for.
    const bool revenue = !m_reseauSuivi && connexionAttendue() && m_connexion.ConnexionActive();
    if (revenue)
        Q_EMIT connexionRevenue();
    if (!m_verificationActive || m_cycleEnCours)
        return;
    if (reveille || revenue) {
        m_immediate = true;
        m_echeanceImmediate = maintenant;
    }
    // With the counter at 0, the timer's call decides, as the next tick did.
    if (!m_immediate && maintenant < echeance()) {
        planifier();
        return;
    }
    decider();
}

void Planificateur::decider()
{
    m_cadreVisible = -1;
    m_nouveauxSeulement = false;
    Q_EMIT cadresMasques();
    const bool configuree = m_connexion.ConnexionConfiguree();
    const bool active = m_connexion.ConnexionActive();
    if (configuree && active && !m_comptes.ComptesAVerifier()) {
        afficherCadre(1);
    } else if (configuree && !active) {
        afficherCadre(2);
    } else if (!configuree && !active) {
        afficherCadre(0);
    } else if (!Services::FichierExiste(m_comptes.chemin())) {
        afficherCadre(3);
    } else {
        m_totalMessages = 0;
        VerifierComptes();
        return;
    }
    finDecision();
}

bool Planificateur::sommeilConstate(qint64 maintenant)
{
    const qint64 mur = m_horloge();
    const bool dormi = m_repere && (mur - m_repere->first) - (maintenant - m_repere->second) > EcartDeReveilMs;
    m_repere = {mur, maintenant};
    return dormi;
}

void Planificateur::apresReveil()
{
    // Told already: the timer's lateness must not tell it again.
    m_repere = {m_horloge(), m_horlogeMonotone()};
    Q_EMIT reveil();
    verifierBientot();
}

void Planificateur::apresRetourDeLaConnexion()
{
    Q_EMIT connexionRevenue();
    verifierBientot();
}

void Planificateur::verifierBientot()
{
    if (!m_verificationActive)
        return;
    if (m_cycleEnCours) {
        m_verificationApresCycle = true;
        return;
    }
    const qint64 bientot = m_horlogeMonotone() + RegroupementMs;
    if (m_immediate && m_echeanceImmediate <= bientot)
        return;
    m_immediate = true;
    m_echeanceImmediate = bientot;
    planifier();
}

qint64 Planificateur::echeance() const
{
    return m_immediate ? m_echeanceImmediate
                       : m_debutIntervalle + std::max<qint64>(1, m_intervalleVerification) * 1000;
}

void Planificateur::planifier()
{
    if (!m_verificationActive || m_cycleEnCours) {
        if (m_attenteDemandee) {
            m_attenteDemandee.reset();
            Q_EMIT attenteAnnulee();
        }
        return;
    }
    const qint64 maintenant = m_horlogeMonotone();
    qint64 moment = std::max(maintenant, echeance());
    if (!m_sommeilSuivi || (!m_reseauSuivi && connexionAttendue()))
        moment = std::min(moment, maintenant + VeilleSansServiceMs);
    // The timer already set for that moment is left running.
    if (m_attenteDemandee == moment)
        return;
    m_attenteDemandee = moment;
    Q_EMIT attenteDemandee(moment - maintenant);
}

qint32 Planificateur::CompteurVerification() const
{
    if (m_immediate)
        return 0;
    const qint64 secondes = (m_arret.value_or(m_horlogeMonotone()) - m_debutIntervalle) / 1000;
    return qint32(std::clamp<qint64>(1 + secondes, 1, std::max<qint32>(1, m_intervalleVerification)));
}

void Planificateur::setIntervalleVerification(qint32 secondes)
{
    m_intervalleVerification = secondes;
    planifier();
}

void Planificateur::setVerificationActive(bool active)
{
    if (active == m_verificationActive)
        return;
    m_verificationActive = active;
    const qint64 maintenant = m_horlogeMonotone();
    if (!active && !m_arret) {
        m_arret = maintenant;
    } else if (active && m_arret && !m_cycleEnCours) {
        // The counter goes on from where it stood.
        const qint64 suspendu = maintenant - *m_arret;
        m_debutIntervalle += suspendu;
        m_echeanceImmediate += suspendu;
        m_arret.reset();
    }
    if (active)
        suivreComptesImmediats();
    else
        m_immediat.arreter();
    planifier();
}

void Planificateur::verifierMaintenant()
{
    const bool reprise = !m_verificationActive;
    m_verificationActive = true;
    m_immediate = true;
    m_echeanceImmediate = m_horlogeMonotone();
    if (!m_cycleEnCours)
        m_arret.reset();
    if (reprise)
        suivreComptesImmediats();
    m_immediat.relire();
    planifier();
}

void Planificateur::afficherCadre(int index)
{
    m_cadreVisible = index;
    Q_EMIT cadreAffiche(index);
}

void Planificateur::VerifierComptes()
{
    m_cycleEnCours = true;
    m_arret = m_horlogeMonotone();
    planifier();
    m_nouveauxSeulement = m_reglages.estActif(CleReglage::NouveauxSeulement);
    m_dialogue->setNouveauxDemandes(m_nouveauxSeulement);
    m_annonce.debutCycle();
    m_lignes.clear();
    Q_EMIT listesVidees();
    m_sectionsRestantes = m_comptes.sections();
    verifierCompteSuivant();
}

// Each section is read when the cycle reaches it: the options window may change the file while
// the cycle waits for a server.
void Planificateur::verifierCompteSuivant()
{
    while (!m_sectionsRestantes.isEmpty()) {
        m_sectionCourante = m_sectionsRestantes.takeFirst();
        m_compteCourant = m_comptes.compte(m_sectionCourante);
        if (m_compteCourant.serveur.isEmpty() || !m_compteCourant.aVerifier())
            continue;
        // Its own connection keeps the count current.
        if (m_immediat.connectee(m_sectionCourante)) {
            const SurveillanceImmediate &surveillance = *m_immediat.surveillance(m_sectionCourante);
            ajouterLigne(m_sectionCourante, surveillance.TexteResultat(), surveillance.nombreMessages());
            continue;
        }
        m_dialogue->demarrer(m_compteCourant);
        return;
    }
    m_cycleEnCours = false;
    if (m_nouveauxSeulement)
        m_annonce.finCycle(m_comptes.comptes());
    suivreComptesImmediats();
    finDecision();
    const QStringList enAttente = std::exchange(m_resultatsEnAttente, {});
    for (const QString &section : enAttente) {
        if (m_immediat.surveillance(section))
            resultatImmediat(section);
    }
}

void Planificateur::finDialogue()
{
    const ResultatCompte &resultat = m_dialogue->resultat();
    const QString texte = m_nouveauxSeulement ? m_annonce.resultat(m_compteCourant, resultat) : resultat.texte;
    ajouterLigne(m_sectionCourante, texte, resultat.nombre);
    if (resultat.compteLu())
        m_immediat.compteLu(m_sectionCourante);
    verifierCompteSuivant();
}

void Planificateur::ajouterLigne(const QString &section, const QString &resultat, qint32 nombre)
{
    m_totalMessages = ajouterSansDebordement(m_totalMessages, nombre);
    const QString url = m_comptes.LireIni(section, CleCompte::Url);
    const QString etoile = url.isEmpty() ? QString() : QStringLiteral("*");
    const LigneCompte ligne{section, section + etoile, resultat, url.isEmpty() ? QStringLiteral("xxx") : url, nombre};
    m_lignes.append(ligne);
    Q_EMIT ligneAjoutee(ligne.nom + ligne.resultat, ligne.adresse);
}

void Planificateur::finDecision()
{
    Q_EMIT decisionTerminee();
    const qint64 maintenant = m_horlogeMonotone();
    m_debutIntervalle = maintenant;
    m_immediate = false;
    m_arret = m_verificationActive ? std::nullopt : std::optional<qint64>(maintenant);
    // Suspended meanwhile, the desktop's news is dropped, as when it comes while suspended.
    if (m_verificationApresCycle && m_verificationActive) {
        m_immediate = true;
        m_echeanceImmediate = maintenant + RegroupementMs;
    }
    m_verificationApresCycle = false;
    planifier();
    if (m_reglages.estActif(CleReglage::AffichageZeroMessage) && m_totalMessages == 0)
        return;
    if (m_reglages.estActif(CleReglage::ConnexionInactive) && m_cadreVisible == 2)
        return;
    if (m_nouveauxSeulement && !m_annonce.aAnnoncer())
        return;
    Q_EMIT glissementDemande();
}

void Planificateur::suivreComptesImmediats()
{
    if (m_verificationActive && m_reglages.estActif(CleReglage::Immediat))
        m_immediat.suivre(m_comptes);
    else
        m_immediat.arreter();
}

void Planificateur::resultatImmediat(const QString &section)
{
    if (m_cycleEnCours) {
        if (!m_resultatsEnAttente.contains(section))
            m_resultatsEnAttente.append(section);
        return;
    }
    const SurveillanceImmediate &surveillance = *m_immediat.surveillance(section);
    qint32 nouveaux = 0;
    QString resultat = surveillance.TexteResultat();
    if (surveillance.compteLu()) {
        nouveaux = m_annonce.nouveauxImmediats(surveillance.compte(), surveillance.resultat());
        if (m_reglages.estActif(CleReglage::NouveauxSeulement))
            resultat = surveillance.resultat().texteAvecNouveaux(nouveaux);
        // What came before the connection opened was the periodic checks' to tell.
        if (surveillance.premiereLecture())
            nouveaux = 0;
    }
    const auto ligne = std::find_if(m_lignes.begin(), m_lignes.end(),
                                    [&section](const LigneCompte &l) { return l.section == section; });
    if (ligne == m_lignes.end())
        return;
    m_totalMessages = ajouterSansDebordement(m_totalMessages - ligne->nombre, surveillance.nombreMessages());
    ligne->resultat = resultat;
    ligne->nombre = surveillance.nombreMessages();
    Q_EMIT listesVidees();
    for (const LigneCompte &l : std::as_const(m_lignes))
        Q_EMIT ligneAjoutee(l.nom + l.resultat, l.adresse);
    if (nouveaux == 0)
        return;
    if (m_cadreVisible != -1) {
        m_cadreVisible = -1;
        Q_EMIT cadresMasques();
    }
    Q_EMIT decisionTerminee();
    Q_EMIT glissementDemande();
}
