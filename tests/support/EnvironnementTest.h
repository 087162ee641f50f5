#pragma once

#include "auth/FabriqueIdentifiants.h"
#include "plateforme/Services.h"
#include "store/FichierComptes.h"
#include "store/Reglages.h"
#include "tests/support/Factices.h"
#include "tests/support/FauxTrousseau.h"

#include <QTemporaryDir>

// A whole program context for one test: a temporary application folder, a settings store in a
// temporary file, the account file in that folder, and the platform fakes. Portable, the program's
// folders are one; installed, they are an install's bin, share/vigipost and lib/vigipost, and a
// data folder of the user's.
class EnvironnementTest
{
public:
    enum class Disposition { Portable, Installee };

    explicit EnvironnementTest(Disposition disposition = Disposition::Portable);

    QString dossier() const;                  // the application folder, with its separator
    QString fichier(const QString &nom) const; // a path inside it
    QString cheminReglages() const;

    // Writes the account file from text (LF or CR LF), in Windows-1252.
    void ecrireComptes(const QByteArray &texte);
    QByteArray lireComptes() const;

    QTemporaryDir temporaire;
    DossiersProgramme dossiers;
    FauxDialogues dialogues;
    FauxBureau bureau;
    FausseHorloge horloge;
    FausseConnexion connexion;
    FauxSon son;
    FausseCleDemarrage demarrage;
    FauxTrousseau trousseau;
    Reglages reglages;
    FichierComptes comptes;
    Services services;
    // Without a token memory: tests of authorizations make their own factory.
    FabriqueIdentifiants identifiants{reglages, trousseau};
};
