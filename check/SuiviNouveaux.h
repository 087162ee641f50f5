#pragma once

#include "check/EtatBoite.h"

#include <QJsonObject>
#include <QSet>
#include <QString>

// What the last successful check of each mailbox saw, kept in a file of its own (never the
// account file), so that the next check can tell how many messages are new, across restarts.
// A mailbox is known by its protocol, server, port and user, not by the account's name.
class SuiviNouveaux
{
public:
    explicit SuiviNouveaux(const QString &chemin);
    // What was learnt and not yet written is written: a program that quits in the middle of a
    // cycle keeps the checks it made.
    ~SuiviNouveaux();

    SuiviNouveaux(const SuiviNouveaux &) = delete;
    SuiviNouveaux &operator=(const SuiviNouveaux &) = delete;

    static QString cle(const QString &protocole, const QString &serveur, quint16 port, const QString &utilisateur);

    // The messages that are new since the mailbox's last check (none at its first one), told by
    // the unique ids, or by UIDNEXT under the same UIDVALIDITY, or else by the count's growth;
    // then this check becomes the last one, in memory until enregistrer().
    qint32 nouveaux(const QString &cle, qint32 nombre, const EtatBoite &etat);
    // Forgets the mailboxes that are not among `cles`: no account names them any more.
    void garderSeulement(const QSet<QString> &cles);
    // Writes the file whole, when something changed since it was read or written. A file that
    // cannot be written changes no answer; the next ones are then told from memory.
    void enregistrer();

private:
    void charger();

    QString m_chemin;
    bool m_charge = false;
    bool m_modifie = false;
    QJsonObject m_boites;
};
