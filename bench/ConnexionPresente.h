#pragma once

#include "plateforme/ConnexionInternet.h"

// The benchmarks' connection: configured and active, so that every decision checks the accounts.
class ConnexionPresente : public ConnexionInternet
{
public:
    bool ConnexionConfiguree() override { return true; }
    bool ConnexionActive() override { return true; }
    void ActiverConnexion() override {}
};
