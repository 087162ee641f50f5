#pragma once

#include "plateforme/CleDemarrage.h"

// The log-on entry of this system: an autostart desktop entry on freedesktop systems, the
// per-user Run value on Windows.
class CleDemarrageSysteme : public CleDemarrage
{
public:
    bool EcrireCleDemarrage(const QString &nom, const QString &executable) override;
    bool SupprimerCleDemarrage(const QString &nom) override;
};
