/*
 * Runs each keyring read, write or erase under a time limit so that at most one answer reaches the
 * caller. lire, ecrire and effacer wrap the keyring call in a lambda and hand it to poser. poser
 * drops any question under way, makes a fresh waiting object owned by this one, and arms a timer
 * on it. Whichever comes first, the keyring's answer or the timer, goes through the same check,
 * and only that first one calls the caller's suite.
 */
#include "store/DemandeTrousseau.h"

#include <QTimer>

const QString DemandeTrousseau::DetailDelaiDepasse = QStringLiteral("le trousseau n'a pas répondu à temps");

DemandeTrousseau::DemandeTrousseau(QObject *parent)
    : QObject(parent)
{
}

void DemandeTrousseau::lire(Trousseau &trousseau, const QString &cle, Trousseau::Suite suite)
{
    // The keyring is captured by reference, so it must outlive any question still waiting on it.
    poser([&trousseau, cle](QObject *contexte, Trousseau::Suite fin) { trousseau.lire(cle, contexte, fin); },
          std::move(suite));
}

void DemandeTrousseau::ecrire(Trousseau &trousseau, const QString &cle, const QString &secret,
                              Trousseau::Suite suite)
{
    poser([&trousseau, cle, secret](QObject *contexte,
                                    Trousseau::Suite fin) { trousseau.ecrire(cle, secret, contexte, fin); },
          std::move(suite));
}

void DemandeTrousseau::effacer(Trousseau &trousseau, const QString &cle, Trousseau::Suite suite)
{
    poser([&trousseau, cle](QObject *contexte, Trousseau::Suite fin) { trousseau.effacer(cle, contexte, fin); },
          std::move(suite));
}

void DemandeTrousseau::abandonner()
{
    // Later: the answer being delivered may be this very object's.
    if (m_attente)
        m_attente->deleteLater();
    // Cleared at once even though deletion is deferred, so enCours() turns false and any later
    // answer fails the identity check in conclure.
    m_attente = nullptr;
}

void DemandeTrousseau::poser(const std::function<void(QObject *, Trousseau::Suite)> &operation,
                             Trousseau::Suite suite)
{
    abandonner();
    QObject *attente = new QObject(this);
    m_attente = attente;
    const auto conclure = [this, attente, suite](const Trousseau::Reponse &reponse) {
        // Only the question under way may conclude, and only once.
        if (m_attente != attente)
            return;
        // Cleared before calling suite, so that suite can ask its next question without this step
        // dropping it.
        abandonner();
        suite(reponse);
    };
    // The timer's context is the waiting object: deleting it cancels the timer.
    QTimer::singleShot(m_delaiMaximal, attente, [conclure] {
        conclure({Trousseau::Etat::Inaccessible, QString(), DetailDelaiDepasse});
    });
    operation(attente, conclure);
}
