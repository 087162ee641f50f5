#pragma once

#include <QString>

// The per-user entry that starts a program when the user logs on.
class CleDemarrage
{
public:
    virtual ~CleDemarrage() = default;

    // Creates or replaces the entry `nom` so that it starts `executable`; false when it cannot.
    virtual bool EcrireCleDemarrage(const QString &nom, const QString &executable) = 0;
    // Removes the entry `nom`; true when it is gone (also when there was none).
    virtual bool SupprimerCleDemarrage(const QString &nom) = 0;
};
