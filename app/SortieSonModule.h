#pragma once

#include "app/SortieSon.h"

#include <QLibrary>

// Sound through the sound module beside the executable, loaded on first use only.
class SortieSonModule : public SortieSon
{
public:
    int nombreSorties() override;
    void jouer(const QString &fichier) override;

private:
    bool charger();

    QLibrary m_module;
    int (*m_nombreSorties)() = nullptr;
    void (*m_jouer)(const QString *) = nullptr;
};
