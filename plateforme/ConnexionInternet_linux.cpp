#include "plateforme/ConnexionInternetSysteme.h"

#include "plateforme/TableRoutes.h"

#include <QFile>
#include <QNetworkInterface>
#include <algorithm>

// Linux has no system answer to "is the Internet connection up", and QNetworkInformation's
// backends need NetworkManager: the answers come from the interfaces and the routing tables.
// A default route is enough to count as active, so that a mail server on the local network is
// still checked when the wider Internet is out of reach.

namespace {

// Up, not loopback, and holding an address that is more than link-local.
bool interfaceConfiguree(const QNetworkInterface &interface)
{
    if (!(interface.flags() & QNetworkInterface::IsUp) || (interface.flags() & QNetworkInterface::IsLoopBack))
        return false;
    const QList<QNetworkAddressEntry> adresses = interface.addressEntries();
    return std::any_of(adresses.cbegin(), adresses.cend(), [](const QNetworkAddressEntry &entree) {
        const QHostAddress adresse = entree.ip();
        return !adresse.isNull() && !adresse.isLoopback() && !adresse.isLinkLocal();
    });
}

QByteArray lireTable(const QString &chemin)
{
    QFile fichier(chemin);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

}

bool ConnexionInternetSysteme::ConnexionConfiguree()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    return std::any_of(interfaces.cbegin(), interfaces.cend(), interfaceConfiguree);
}

bool ConnexionInternetSysteme::ConnexionActive()
{
    const QStringList avecRouteParDefaut =
        TableRoutes::interfacesParDefautIpv4(lireTable(QStringLiteral("/proc/net/route")))
        + TableRoutes::interfacesParDefautIpv6(lireTable(QStringLiteral("/proc/net/ipv6_route")));
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    return std::any_of(interfaces.cbegin(), interfaces.cend(), [&](const QNetworkInterface &interface) {
        return interfaceConfiguree(interface) && (interface.flags() & QNetworkInterface::IsRunning)
               && avecRouteParDefaut.contains(interface.name());
    });
}

// Nothing dials on Linux: the connection is the network's.
void ConnexionInternetSysteme::ActiverConnexion()
{
}
