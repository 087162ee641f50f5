#pragma once

#include <QString>

// Where the program's files are. Portable: all of them beside the executable, whose folder the
// user can write (a build folder, an unpacked archive). Installed: what the program only reads
// comes from the install's shared folders, and what it writes goes to the user's data folder.
// Every reader and writer of a file asks here; nothing else decides.
struct DossiersProgramme
{
    QString executable; // the executable's own folder
    QString documents;  // help pages, their style sheet and pictures, informations.txt
    QString module;     // the sound module
    QString donnees;    // what the program writes: config.ini, the registration documents

    // The known providers: the file shipped among the documents, and the user's own file of the
    // same name beside what the program writes (the same file when it runs portable).
    QString fournisseursLivres() const;
    QString fournisseursUtilisateur() const;

    static DossiersProgramme portable(const QString &dossierExecutable);
    // The install's folders beside `dossierExecutable` (its bin folder), and `donneesUtilisateur`
    // ($XDG_DATA_HOME) for the files it writes, in a folder of its own made owner-only.
    static DossiersProgramme installe(const QString &dossierExecutable, const QString &donneesUtilisateur);
    // Portable when the executable's folder is writable and is not an install's bin folder (one
    // with the install's shared folder beside it); installed otherwise.
    static DossiersProgramme choisir(const QString &dossierExecutable, const QString &donneesUtilisateur);
};
