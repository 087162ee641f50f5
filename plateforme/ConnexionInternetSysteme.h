#pragma once

#include "plateforme/ConnexionInternet.h"

// The system's own view of the Internet connection. One implementation file per system.
class ConnexionInternetSysteme : public ConnexionInternet
{
public:
    bool ConnexionConfiguree() override;
    bool ConnexionActive() override;
    void ActiverConnexion() override;
};
