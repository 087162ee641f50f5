#pragma once

#include "store/Trousseau.h"

#include <QObject>

// One question to the keyring at a time, under a time limit: a keyring that does not answer in
// time counts as inaccessible, like a silent server. A new question, abandonner() or the end of
// this object drops the one under way, whose late answer then reaches nobody.
class DemandeTrousseau : public QObject
{
    Q_OBJECT

public:
    static constexpr int DelaiMaximalParDefaut = 30000;
    static const QString DetailDelaiDepasse;

    explicit DemandeTrousseau(QObject *parent = nullptr);

    void setDelaiMaximal(int millisecondes) { m_delaiMaximal = millisecondes; }

    void lire(Trousseau &trousseau, const QString &cle, Trousseau::Suite suite);
    void ecrire(Trousseau &trousseau, const QString &cle, const QString &secret, Trousseau::Suite suite);
    void effacer(Trousseau &trousseau, const QString &cle, Trousseau::Suite suite);
    void abandonner();
    bool enCours() const { return m_attente != nullptr; }

private:
    // Runs the operation with a fresh waiting object as its context; `suite` gets its answer, or
    // an inaccessible keyring once the limit has passed, whichever comes first.
    void poser(const std::function<void(QObject *contexte, Trousseau::Suite)> &operation, Trousseau::Suite suite);

    int m_delaiMaximal = DelaiMaximalParDefaut;
    QObject *m_attente = nullptr;
};
