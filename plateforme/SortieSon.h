#pragma once

#include <QString>

// Sound output. The real implementation loads the multimedia back end only on first use, so an
// idle program without a sound does not carry it.
class SortieSon
{
public:
    virtual ~SortieSon() = default;

    virtual int nombreSorties() = 0;
    // Plays a wave file without blocking; a file that cannot be played plays nothing.
    virtual void jouer(const QString &fichier) = 0;
};
