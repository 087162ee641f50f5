#include "plateforme/TableRoutes.h"

#include <QList>

namespace {

// Route flags of the Linux kernel (RTF_UP, RTF_REJECT).
constexpr uint RouteActive = 0x0001;
constexpr uint RouteRejetee = 0x0200;

bool routeUtilisable(const QByteArray &drapeauxHexa)
{
    bool lu = false;
    const uint drapeaux = drapeauxHexa.toUInt(&lu, 16);
    return lu && (drapeaux & RouteActive) && !(drapeaux & RouteRejetee);
}

QList<QList<QByteArray>> champsParLigne(const QByteArray &texte)
{
    QList<QList<QByteArray>> lignes;
    for (const QByteArray &ligne : texte.split('\n')) {
        const QByteArray simplifiee = ligne.simplified();
        if (!simplifiee.isEmpty())
            lignes.append(simplifiee.split(' '));
    }
    return lignes;
}

}

namespace TableRoutes {

// Iface Destination Gateway Flags RefCnt Use Metric Mask ..., one route a line after a heading;
// the addresses in hexadecimal. A default route has destination and mask 0.
QStringList interfacesParDefautIpv4(const QByteArray &texte)
{
    QStringList interfaces;
    for (const QList<QByteArray> &champs : champsParLigne(texte)) {
        if (champs.size() >= 8 && champs[1] == "00000000" && champs[7] == "00000000"
            && routeUtilisable(champs[3]))
            interfaces.append(QString::fromLatin1(champs[0]));
    }
    return interfaces;
}

// Destination, prefix length, source, source prefix length, next hop, metric, reference count,
// use, flags, interface; no heading. A default route has destination :: and prefix length 0.
QStringList interfacesParDefautIpv6(const QByteArray &texte)
{
    QStringList interfaces;
    for (const QList<QByteArray> &champs : champsParLigne(texte)) {
        if (champs.size() >= 10 && champs[0] == QByteArray(32, '0') && champs[1] == "00"
            && routeUtilisable(champs[8]))
            interfaces.append(QString::fromLatin1(champs[9]));
    }
    return interfaces;
}

}
