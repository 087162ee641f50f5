#pragma once

#include "store/Trousseau.h"

#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QStringList>

// A keyring in memory. Each operation takes effect and answers through the event loop, as a real
// keyring does; told so, it keeps its answers for repondre(), or never gives them, or fails.
class FauxTrousseau : public Trousseau
{
public:
    void lire(const QString &cle, QObject *contexte, Suite suite) override;
    void ecrire(const QString &cle, const QString &secret, QObject *contexte, Suite suite) override;
    void effacer(const QString &cle, QObject *contexte, Suite suite) override;

    // Carries out the oldest operation kept and gives its answer; false when none is kept.
    bool repondre();
    int enAttente() const { return int(m_attentes.size()); }

    QMap<QString, QString> entrees;
    // Every operation waits for repondre().
    bool reponsesDifferees = false;
    // Operations are taken and never answered, as by a keyring that hangs.
    bool muet = false;
    // When not empty, every operation fails with this reason: the keyring is locked or gone.
    QString panne;
    // After this many operations have succeeded, the keyring goes away (panne); -1 never.
    int reussitesAvantPanne = -1;
    // Writes under these keys are refused.
    QSet<QString> ecrituresRefusees;
    // "lire <cle>", "ecrire <cle>", "effacer <cle>", in the order asked.
    QStringList journal;

private:
    struct Attente
    {
        QPointer<QObject> contexte;
        std::function<Reponse()> operation;
        Suite suite;
    };
    void poser(const QString &entree, QObject *contexte, std::function<Reponse()> operation, Suite suite);
    void executer(const Attente &attente);

    QList<Attente> m_attentes;
};
