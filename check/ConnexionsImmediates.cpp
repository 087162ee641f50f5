#include "check/ConnexionsImmediates.h"

#include "check/HorlogeMonotone.h"
#include "check/SurveillanceImmediate.h"
#include "store/ConnexionCompte.h"
#include "store/FichierComptes.h"

#include <QSet>

namespace {

bool aSurveiller(const Compte &compte)
{
    return !compte.serveur.isEmpty() && compte.aVerifier()
           && ConnexionCompte::lireProtocole(compte.protocole) == ConnexionCompte::Protocole::Imap;
}

}

ConnexionsImmediates::ConnexionsImmediates(const FabriqueIdentifiants &identifiants, QObject *parent)
    : QObject(parent)
    , m_identifiants(identifiants)
    // Renewals and silences are measured on a clock that a change of the time of day cannot move.
    , m_horloge(horlogeMonotone)
{
}

ConnexionsImmediates::~ConnexionsImmediates()
{
    arreter();
}

void ConnexionsImmediates::suivre(const FichierComptes &comptes)
{
    QSet<QString> suivies;
    // One reading of the file: the accounts, each named by its section.
    const QList<Compte> liste = comptes.comptes();
    for (const Compte &compte : liste) {
        if (!aSurveiller(compte))
            continue;
        const QString &section = compte.nom;
        suivies.insert(section);
        SurveillanceImmediate *surveillance = m_surveillances.value(section);
        if (surveillance && surveillance->compte() == compte)
            continue;
        delete surveillance;
        surveillance = new SurveillanceImmediate(compte, m_identifiants, m_horloge, this);
        surveillance->setPort(m_port);
        surveillance->setAutorites(m_autorites);
        connect(surveillance, &SurveillanceImmediate::resultatChange, this,
                [this, section] { Q_EMIT resultatChange(section); });
        m_surveillances.insert(section, surveillance);
        surveillance->ouvrir();
    }
    for (auto it = m_surveillances.begin(); it != m_surveillances.end();) {
        if (suivies.contains(it.key())) {
            ++it;
            continue;
        }
        delete it.value();
        it = m_surveillances.erase(it);
    }
}

void ConnexionsImmediates::arreter()
{
    qDeleteAll(m_surveillances);
    m_surveillances.clear();
}

void ConnexionsImmediates::relire()
{
    for (SurveillanceImmediate *surveillance : std::as_const(m_surveillances))
        surveillance->relire();
}

void ConnexionsImmediates::compteLu(const QString &section)
{
    if (SurveillanceImmediate *suivie = surveillance(section))
        suivie->reprendre();
}

bool ConnexionsImmediates::connectee(const QString &section) const
{
    const SurveillanceImmediate *suivie = surveillance(section);
    return suivie && suivie->etat() == SurveillanceImmediate::Etat::Connectee;
}

void ConnexionsImmediates::reouvrirConnexions()
{
    for (SurveillanceImmediate *surveillance : std::as_const(m_surveillances)) {
        if (surveillance->etat() != SurveillanceImmediate::Etat::SansIdle)
            surveillance->ouvrir();
    }
}
