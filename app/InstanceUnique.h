#pragma once

#include <QLockFile>
#include <QString>

// One running instance per user, through a lock file. A lock left by an instance that crashed
// is recognised (its process is gone) and never blocks the next start.
class InstanceUnique
{
public:
    // The lock in the user's runtime folder.
    InstanceUnique();
    explicit InstanceUnique(const QString &cheminVerrou);

    // True when this process now holds the lock (or already held it).
    bool acquerir();
    // After a refusal: true when a running instance holds the lock, false when the lock could
    // not be taken at all.
    bool tenuParUneAutreInstance() const;
    // Why the lock could not be taken, for the user: the folder and the cause.
    QString texteEchec() const;

private:
    QString m_chemin;
    QLockFile m_verrou;
};
