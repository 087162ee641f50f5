/*
 * Answers the connection questions through WinINet: the configured and active states from
 * InternetGetConnectedState and its Ex form, and going online through InternetAutodial.
 */
#include "plateforme/ConnexionInternetSysteme.h"

#include <windows.h>
#include <wininet.h>

bool ConnexionInternetSysteme::ConnexionConfiguree()
{
    DWORD drapeaux = 0;
    // The call's return value is ignored: only the configured flag counts, and drapeaux stays 0
    // when nothing is set.
    InternetGetConnectedState(&drapeaux, 0);
    return (drapeaux & INTERNET_CONNECTION_CONFIGURED) != 0;
}

bool ConnexionInternetSysteme::ConnexionActive()
{
    DWORD drapeaux = 0;
    wchar_t nom[255] = {};
    // The length passed is one less than the 255-character buffer.
    return InternetGetConnectedStateExW(&drapeaux, nom, 254, 0) == TRUE;
}

void ConnexionInternetSysteme::ActiverConnexion()
{
    InternetAutodial(INTERNET_AUTODIAL_FORCE_ONLINE, nullptr);
}
