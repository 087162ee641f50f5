#pragma once

#include <QLockFile>
#include <QString>

struct DossierExecution;

// One running instance per user, through a lock file. A lock left by an instance that crashed
// is recognised (its process is gone) and never blocks the next start.
class InstanceUnique
{
public:
    // The lock in the instance's folder, or nothing to lock when that folder could not be had.
    explicit InstanceUnique(const DossierExecution &dossier);
    explicit InstanceUnique(const QString &cheminVerrou);

    // True when this process now holds the lock (or already held it).
    bool acquerir();
    // After a refusal: true only when a running process of this user holds the lock; false when
    // the lock could not be taken at all, or what holds its place is no lock of a live instance.
    bool tenuParUneAutreInstance() const;
    // Why the lock could not be taken, for the user: the folder or the file, and the cause.
    QString texteEchec() const;

private:
    // What is wrong with the file found in the lock's place, or "" when a live instance holds it.
    QString defautDuVerrouTrouve() const;

    QString m_chemin;
    QString m_erreurDossier;
    QLockFile m_verrou;
};
