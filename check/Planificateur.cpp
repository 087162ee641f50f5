#include "check/Planificateur.h"

#include "app/ConnexionInternet.h"
#include "app/Services.h"
#include "check/DialogueCompte.h"
#include "check/SurveillanceImmediate.h"
#include "store/FichierComptes.h"
#include "store/Reglages.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <limits>
#include <utility>

namespace {

const QLatin1String Oui("1");

// TotalMessages stops at the largest 32-bit count instead of wrapping to a negative one.
qint32 ajouterSansDebordement(qint32 total, qint32 nombre)
{
    return nombre > std::numeric_limits<qint32>::max() - total ? std::numeric_limits<qint32>::max()
                                                                : total + nombre;
}

}

Planificateur::Planificateur(ConnexionInternet &connexion, FichierComptes &comptes, Reglages &reglages,
                             Trousseau &trousseau, QObject *parent)
    : QObject(parent)
    , m_connexion(connexion)
    , m_comptes(comptes)
    , m_reglages(reglages)
    , m_trousseau(trousseau)
    , m_dialogue(new DialogueCompte(this))
    , m_horloge([] { return QDateTime::currentMSecsSinceEpoch(); })
    // Beside the account file, in a file of its own.
    , m_annonce(QFileInfo(comptes.chemin()).absoluteDir().filePath(QStringLiteral("nouveaux.json")))
{
    // Queued: the next account starts once the socket's own handler has returned, never inside it.
    connect(m_dialogue, &DialogueCompte::termine, this, &Planificateur::finDialogue, Qt::QueuedConnection);
    connect(&m_immediat, &ConnexionsImmediates::resultatChange, this, &Planificateur::resultatImmediat);
}

Planificateur::~Planificateur() = default;

void Planificateur::LancerVerification()
{
    const bool attendue = verificationAttendue();
    if (!m_verificationActive || m_cycleEnCours)
        return;
    if (attendue)
        m_compteurVerification = 0;
    if (m_compteurVerification != 0 && m_compteurVerification < m_intervalleVerification) {
        ++m_compteurVerification;
        return;
    }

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

bool Planificateur::verificationAttendue()
{
    const qint64 maintenant = m_horloge();
    const bool reveil = m_dernierTic != 0 && maintenant - m_dernierTic > EcartDeReveilMs;
    m_dernierTic = maintenant;
    // Only a connection that the last decision found inactive is watched: one question a tick
    // while there is something to wait for, none otherwise.
    const bool inactiveAuDernierControle = m_cadreVisible == 0 || m_cadreVisible == 2;
    return reveil || (inactiveAuDernierControle && m_connexion.ConnexionActive());
}

void Planificateur::verifierMaintenant()
{
    setVerificationActive(true);
    m_compteurVerification = 0;
    m_immediat.relire();
}

void Planificateur::setVerificationActive(bool active)
{
    if (active == m_verificationActive)
        return;
    m_verificationActive = active;
    if (active)
        suivreComptesImmediats();
    else
        m_immediat.arreter();
}

void Planificateur::afficherCadre(int index)
{
    m_cadreVisible = index;
    Q_EMIT cadreAffiche(index);
}

void Planificateur::VerifierComptes()
{
    m_cycleEnCours = true;
    m_nouveauxSeulement = m_reglages.lire(CleReglage::NouveauxSeulement) == Oui;
    m_dialogue->setNouveauxDemandes(m_nouveauxSeulement);
    m_dialogue->setTrousseau(m_reglages.lire(CleReglage::Trousseau) == Oui ? &m_trousseau : nullptr);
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
    const QString resultat = m_nouveauxSeulement ? m_annonce.resultat(m_compteCourant, *m_dialogue)
                                                 : m_dialogue->TexteResultat();
    ajouterLigne(m_sectionCourante, resultat, m_dialogue->nombreMessages());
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
    m_compteurVerification = 1;
    if (m_reglages.lire(CleReglage::AffichageZeroMessage) == Oui && m_totalMessages == 0)
        return;
    if (m_reglages.lire(CleReglage::ConnexionInactive) == Oui && m_cadreVisible == 2)
        return;
    if (m_nouveauxSeulement && !m_annonce.aAnnoncer())
        return;
    Q_EMIT glissementDemande();
}

void Planificateur::suivreComptesImmediats()
{
    if (m_verificationActive && m_reglages.lire(CleReglage::Immediat) == Oui)
        m_immediat.suivre(m_comptes, m_reglages.lire(CleReglage::Trousseau) == Oui ? &m_trousseau : nullptr);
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
        nouveaux = m_annonce.nouveauxImmediats(surveillance.compte(), surveillance.nombreMessages(),
                                               surveillance.etatBoite());
        if (m_reglages.lire(CleReglage::NouveauxSeulement) == Oui)
            resultat = AnnonceNouveaux::avecNouveaux(resultat, nouveaux);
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
