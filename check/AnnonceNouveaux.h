#pragma once

#include "check/SuiviNouveaux.h"

#include <QHash>
#include <QList>
#include <QString>

struct Compte;
struct ResultatCompte;

// The new-message mode's part of a check cycle: the lines say how many messages are new, and
// the window comes only when a cycle has news: new messages, or an account whose result turned
// from a count to an error or from one error to another.
class AnnonceNouveaux
{
public:
    explicit AnnonceNouveaux(const QString &cheminEtat);

    void debutCycle();
    // The account's result text as its line shows it, once its check has ended.
    QString resultat(const Compte &compte, const ResultatCompte &resultat);
    bool aAnnoncer() const { return m_nouveaux || m_changement; }
    // A count read outside the cycle, by a connection that stays open (the immediate mode): the
    // messages new since the mailbox's last check, learnt and written at once.
    qint32 nouveauxImmediats(const Compte &compte, const ResultatCompte &resultat);
    // The cycle has gone over `comptes`, the whole account file: what it learnt is written at
    // once, without the mailboxes that no account names any more.
    void finCycle(const QList<Compte> &comptes);

private:
    SuiviNouveaux m_suivi;
    // Each mailbox's last result during this run: its error text, "" for a count.
    QHash<QString, QString> m_dernieresErreurs;
    bool m_nouveaux = false;
    bool m_changement = false;
};
