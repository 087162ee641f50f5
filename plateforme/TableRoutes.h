#pragma once

#include <QByteArray>
#include <QStringList>

// The interfaces that carry a default route, read from the text of the Linux routing tables.
// Routes that are down or that reject traffic do not count.
namespace TableRoutes {

// The text of /proc/net/route.
QStringList interfacesParDefautIpv4(const QByteArray &texte);
// The text of /proc/net/ipv6_route.
QStringList interfacesParDefautIpv6(const QByteArray &texte);

}
