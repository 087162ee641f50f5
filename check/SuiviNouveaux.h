#pragma once

#include "check/EtatBoite.h"

#include <QJsonObject>
#include <QString>

// What the last successful check of each mailbox saw, kept in a file of its own (never the
// account file), so that the next check can tell how many messages are new, across restarts.
// A mailbox is known by its protocol, server, port and user, not by the account's name.
class SuiviNouveaux
{
public:
    explicit SuiviNouveaux(const QString &chemin);

    static QString cle(const QString &protocole, const QString &serveur, quint16 port, const QString &utilisateur);

    // The messages that are new since the mailbox's last check (none at its first one), told by
    // the unique ids, or by UIDNEXT under the same UIDVALIDITY, or else by the count's growth;
    // then this check becomes the last one. A file that cannot be written changes nothing of
    // this answer; the next one is then told from memory.
    qint32 nouveaux(const QString &cle, qint32 nombre, const EtatBoite &etat);

private:
    void charger();
    void ecrire() const;

    QString m_chemin;
    bool m_charge = false;
    QJsonObject m_boites;
};
