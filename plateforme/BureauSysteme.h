#pragma once

#include "plateforme/Bureau.h"

// The desktop's own services: the system's associations for opening and printing, and program
// start. One implementation file per system.
class BureauSysteme : public Bureau
{
public:
    void ouvrir(const QUrl &adresse, Reponse reponse) override;
    Resultat imprimer(const QString &fichier, const QString &texte, QWidget *parent) override;
    bool demarrerProgramme(const QString &programme, const QStringList &arguments) override;
};
