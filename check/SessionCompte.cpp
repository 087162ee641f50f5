#include "check/SessionCompte.h"

#include "check/DialogueServeur.h"
#include "check/EffacementSecrets.h"
#include "check/HorlogeMonotone.h"

#include <algorithm>
#include <limits>

namespace {

ResultatCompte::Erreur genreDErreur(Identifiants::Echec echec)
{
    switch (echec) {
    case Identifiants::Echec::Reglage:
        return ResultatCompte::Erreur::Reglage;
    case Identifiants::Echec::ApprobationPerdue:
        return ResultatCompte::Erreur::ApprobationPerdue;
    case Identifiants::Echec::Indisponibles:
        break;
    }
    return ResultatCompte::Erreur::Identifiants;
}

}

SessionCompte::SessionCompte(QObject *parent)
    : QObject(parent)
    , m_horloge(horlogeMonotone)
    , m_delaiMaximal(DialogueServeur::DelaiMaximalParDefaut)
{
    m_minuterie.setSingleShot(true);
    connect(&m_minuterie, &QTimer::timeout, this, &SessionCompte::echeance);
}

SessionCompte::~SessionCompte()
{
    abandonner();
}

void SessionCompte::demarrer(const Compte &compte, std::unique_ptr<SourceIdentifiants> source,
                             DialogueServeur &dialogue)
{
    abandonner();
    m_compte = compte;
    effacerSecret(m_compte.passe);
    effacerSecret(m_compte.jeton);
    m_source = std::move(source);
    m_dialogue = &dialogue;
    m_connexionDialogue = connect(&dialogue, &DialogueServeur::termine, this, &SessionCompte::finDuDialogue);
    m_renouvele = false;
    m_aParle = false;
    m_resultatSansDialogue = {};
    m_debut = m_horloge();
    m_minuterie.start(int(restantMs()));
    demanderIdentifiants(false);
}

void SessionCompte::abandonner()
{
    m_minuterie.stop();
    disconnect(m_connexionDialogue);
    lacherSource();
    m_etape = Etape::Aucune;
}

void SessionCompte::leverDelai()
{
    m_minuterie.stop();
    lacherSource();
}

void SessionCompte::lacherSource()
{
    if (!m_source)
        return;
    m_source->abandonner();
    m_source.release()->deleteLater();
}

void SessionCompte::demanderIdentifiants(bool renouveler)
{
    m_etape = Etape::Identifiants;
    m_source->demander(renouveler, int(restantMs()), [this](const Identifiants &identifiants) {
        identifiantsRecus(identifiants);
    });
}

void SessionCompte::identifiantsRecus(const Identifiants &identifiants)
{
    if (m_etape != Etape::Identifiants)
        return;
    if (identifiants.genre == Identifiants::Genre::Erreur) {
        terminerSansDialogue(ResultatCompte::echec(genreDErreur(identifiants.echec), identifiants.texteErreur));
        return;
    }
    m_etape = Etape::Dialogue;
    m_aParle = true;
    m_dialogue->demarrer(m_compte, identifiants);
}

void SessionCompte::finDuDialogue()
{
    if (m_etape != Etape::Dialogue)
        return;
    // A token can end before the time it announced (revoked, or the server's clock ahead): a
    // fresher one gets one more try, within the same limit.
    if (m_dialogue->jetonRefuse() && m_source && m_source->renouvelable() && !m_renouvele) {
        m_renouvele = true;
        demanderIdentifiants(true);
        return;
    }
    finir();
}

void SessionCompte::echeance()
{
    if (m_etape != Etape::Identifiants && m_etape != Etape::Dialogue)
        return;
    if (restantMs() > 0) {
        m_minuterie.start(int(restantMs()));
        return;
    }
    if (m_etape == Etape::Identifiants) {
        // Named before the question is dropped: the source says which of its stages was waited on.
        const QString texte = m_source->texteDelaiDepasse();
        m_source->abandonner();
        terminerSansDialogue(ResultatCompte::echec(ResultatCompte::Erreur::Delai, texte));
    } else {
        m_dialogue->expirer();
    }
}

void SessionCompte::terminerSansDialogue(const ResultatCompte &resultat)
{
    m_resultatSansDialogue = resultat;
    m_aParle = false;
    finir();
}

void SessionCompte::finir()
{
    m_minuterie.stop();
    lacherSource();
    m_etape = Etape::Aucune;
    Q_EMIT termine();
}

const ResultatCompte &SessionCompte::resultat() const
{
    return m_aParle && m_dialogue ? m_dialogue->resultat() : m_resultatSansDialogue;
}

qint64 SessionCompte::restantMs() const
{
    return std::clamp<qint64>(m_debut + m_delaiMaximal - m_horloge(), 0, std::numeric_limits<int>::max());
}
