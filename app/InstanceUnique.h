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

private:
    QLockFile m_verrou;
};
