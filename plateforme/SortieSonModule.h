#pragma once

#include "plateforme/SortieSon.h"

#include <QLibrary>

// Sound through the sound module, loaded on first use only.
class SortieSonModule : public SortieSon
{
public:
    // The folder that holds the module.
    explicit SortieSonModule(const QString &dossier);

    int nombreSorties() override;
    void jouer(const QString &fichier) override;

private:
    bool charger();

    QString m_dossier;
    QLibrary m_module;
    int (*m_nombreSorties)() = nullptr;
    void (*m_jouer)(const QString *) = nullptr;
};
