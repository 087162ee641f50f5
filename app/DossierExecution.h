#pragma once

#include <QString>

// The folder of the running instance's files, its lock and its action socket. Only a folder that
// belongs to the user and that nobody else may enter will do: in a folder open to others, another
// account could take the lock first or listen in the program's place.
struct DossierExecution
{
    enum class Creation { Non, Oui };

    QString chemin; // empty when no such folder could be had
    QString erreur; // then, what is wrong with the folder that was tried, for the user

    // The user's runtime folder when it is his own and closed to others; otherwise a folder of the
    // program in his cache folder, made owner-only when it is missing and `creation` allows it.
    static DossierExecution choisir(Creation creation);
    // `dossier` when it is a folder of this user (not a link to one) with no access for anyone else,
    // in a folder that nobody else may write in; else the fault.
    static DossierExecution verifier(const QString &dossier);

    // A file of the instance in this folder, named by the user's number: "vigipost-1000.lock".
    QString fichier(const QString &extension) const;
};

// Whether the file belongs to the user who runs the program.
bool FichierDeLUtilisateur(const QString &chemin);
// Whether the process runs under the same user as this one.
bool ProcessusDeLUtilisateur(qint64 pid);
