#include "plateforme/TrousseauSysteme.h"

#include "plateforme/VerrouTrousseau.h"

#include <optional>
#include <qt6keychain/keychain.h>

namespace {

// Every entry is filed under the program's name, the key telling them apart.
QString service()
{
    return QStringLiteral("Vigipost");
}

Trousseau::Reponse reponse(const QKeychain::Job &job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return {Trousseau::Etat::Reussi, {}, {}};
    case QKeychain::EntryNotFound:
        return {Trousseau::Etat::Absent, {}, {}};
    default:
        return {Trousseau::Etat::Inaccessible, {}, job.errorString()};
    }
}

// `douteux`: the answer that the library also gives for an entry it could not reach behind a lock.
void repondre(const Trousseau::Reponse &resultat, std::optional<Trousseau::Etat> douteux, const QString &cle,
              QObject *contexte, const Trousseau::Suite &suite)
{
    if (resultat.etat != douteux) {
        suite(resultat);
        return;
    }
    EntreeVerrouillee(service(), cle, contexte, [resultat, suite](bool verrouillee) {
        suite(verrouillee ? Trousseau::Reponse{Trousseau::Etat::Inaccessible, {},
                                               QStringLiteral("Le trousseau est verrouillé.")}
                          : resultat);
    });
}

// The job has no parent and deletes itself once finished: the library's pending calls hold it,
// so it must outlive a `contexte` that goes first. That one only decides whether `suite` hears.
// The library starts the job from the event loop, so the answer never comes from inside the call.
void lancer(QKeychain::Job *job, const QString &cle, QObject *contexte, std::optional<Trousseau::Etat> douteux,
            Trousseau::Suite suite)
{
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(cle);
    QObject::connect(job, &QKeychain::Job::finished, contexte,
                     [cle, contexte, douteux, suite = std::move(suite)](QKeychain::Job *fini) {
                         Trousseau::Reponse resultat = reponse(*fini);
                         if (const auto *lecture = qobject_cast<const QKeychain::ReadPasswordJob *>(fini);
                             lecture && resultat.etat == Trousseau::Etat::Reussi)
                             resultat.secret = lecture->textData();
                         repondre(resultat, douteux, cle, contexte, suite);
                     });
    job->start();
}

}

void TrousseauSysteme::lire(const QString &cle, QObject *contexte, Suite suite)
{
    lancer(new QKeychain::ReadPasswordJob(service()), cle, contexte, Etat::Absent, std::move(suite));
}

// A locked collection refuses a new entry outright: no answer to doubt.
void TrousseauSysteme::ecrire(const QString &cle, const QString &secret, QObject *contexte, Suite suite)
{
    auto *job = new QKeychain::WritePasswordJob(service());
    job->setTextData(secret);
    lancer(job, cle, contexte, std::nullopt, std::move(suite));
}

void TrousseauSysteme::effacer(const QString &cle, QObject *contexte, Suite suite)
{
    lancer(new QKeychain::DeletePasswordJob(service()), cle, contexte, Etat::Reussi, std::move(suite));
}
