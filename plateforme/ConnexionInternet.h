#pragma once

// The machine's Internet connection, as the check scheduler needs to know it.
class ConnexionInternet
{
public:
    virtual ~ConnexionInternet() = default;

    // A network interface other than loopback is set up.
    virtual bool ConnexionConfiguree() = 0;
    // A connection is up and can reach beyond this machine.
    virtual bool ConnexionActive() = 0;
    // Asks the system to bring the default connection online; does nothing where nothing dials.
    virtual void ActiverConnexion() = 0;
};
