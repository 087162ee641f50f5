#pragma once

#include "plateforme/Bureau.h"

// The desktop's own services: the system's associations for opening and printing, and program
// start. One implementation file per system.
class BureauSysteme : public Bureau
{
public:
    // How long the desktop's portal, on a system that has one, may take to take an address.
    static constexpr int DelaiPortailParDefaut = 10000;

    // Tests wait less for a portal that never answers.
    void setDelaiPortail(int millisecondes) { m_delaiPortail = millisecondes; }

    void ouvrir(const QUrl &adresse, Reponse reponse) override;
    Resultat imprimer(const QString &fichier, const QString &texte, QWidget *parent) override;
    bool demarrerProgramme(const QString &programme, const QStringList &arguments) override;

private:
    int m_delaiPortail = DelaiPortailParDefaut;
};
