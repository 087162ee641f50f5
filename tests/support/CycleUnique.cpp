#include "tests/support/CycleUnique.h"

#include "auth/FabriqueIdentifiants.h"
#include "check/DialogueCompte.h"
#include "check/Planificateur.h"
#include "tests/support/EnvironnementTest.h"

#include <QSignalSpy>

CycleUnique verifierUneFois(EnvironnementTest &env, Trousseau &trousseau, const QList<QSslCertificate> &autorites)
{
    const FabriqueIdentifiants identifiants(env.reglages, trousseau);
    Planificateur planificateur(env.connexion, env.comptes, env.reglages, identifiants);
    planificateur.dialogue().setAutorites(autorites);
    CycleUnique cycle;
    QObject::connect(&planificateur, &Planificateur::ligneAjoutee,
                     [&cycle](const QString &ligne, const QString &) { cycle.lignes << ligne; });
    QSignalSpy decision(&planificateur, &Planificateur::decisionTerminee);
    QSignalSpy glisse(&planificateur, &Planificateur::glissementDemande);
    planificateur.LancerVerification();
    if (!decision.wait(120000))
        return {};
    cycle.total = planificateur.TotalMessages();
    cycle.glissement = glisse.count() == 1;
    return cycle;
}
