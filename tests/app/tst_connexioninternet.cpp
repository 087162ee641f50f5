#include "plateforme/TableRoutes.h"

#include <QtTest>

// Which interfaces carry a default route, as read from the Linux routing tables.
class TestConnexionInternet : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void routesIpv4_data();
    void routesIpv4();
    void routesIpv6_data();
    void routesIpv6();
};

namespace {

const QByteArray EnteteIpv4 =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT           \n";

QByteArray routeIpv4(const char *interface, const char *destination, const char *drapeaux, const char *masque)
{
    return QByteArray(interface) + '\t' + destination + "\t010200C0\t" + drapeaux + "\t0\t0\t100\t" + masque
           + "\t0\t0\t0                                                                               \n";
}

QByteArray routeIpv6(const char *destination, const char *longueur, const char *drapeaux, const char *interface)
{
    return QByteArray(destination) + ' ' + longueur
           + " 00000000000000000000000000000000 00 fd000000000000000000000000000001 00000400 00000002 "
             "00000000 "
           + drapeaux + "     " + interface + '\n';
}

const char *const Nulle6 = "00000000000000000000000000000000";

}

void TestConnexionInternet::routesIpv4_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("interfaces");

    const QByteArray reseauLocal = routeIpv4("eth0", "000200C0", "0001", "00FFFFFF");
    QTest::newRow("passerelle par défaut") << EnteteIpv4 + routeIpv4("eth0", "00000000", "0003", "00000000") + reseauLocal
                                           << QStringList{"eth0"};
    QTest::newRow("réseau local seul") << EnteteIpv4 + reseauLocal << QStringList();
    QTest::newRow("par défaut sans passerelle (point à point)")
        << EnteteIpv4 + routeIpv4("ppp0", "00000000", "0001", "00000000") << QStringList{"ppp0"};
    QTest::newRow("route par défaut hors service") << EnteteIpv4 + routeIpv4("eth0", "00000000", "0002", "00000000")
                                                   << QStringList();
    QTest::newRow("route par défaut qui rejette") << EnteteIpv4 + routeIpv4("eth0", "00000000", "0201", "00000000")
                                                  << QStringList();
    QTest::newRow("moitié de l'espace, pas par défaut")
        << EnteteIpv4 + routeIpv4("tun0", "00000000", "0003", "00000080") << QStringList();
    QTest::newRow("deux interfaces") << EnteteIpv4 + routeIpv4("wlan0", "00000000", "0003", "00000000")
                                            + routeIpv4("eth0", "00000000", "0003", "00000000")
                                     << QStringList{"wlan0", "eth0"};
    QTest::newRow("en-tête seul") << EnteteIpv4 << QStringList();
    QTest::newRow("table illisible") << QByteArray() << QStringList();
    QTest::newRow("ligne tronquée") << EnteteIpv4 + "eth0\t00000000\t010200C0\t0003\n" << QStringList();
}

void TestConnexionInternet::routesIpv4()
{
    QFETCH(QByteArray, table);
    QFETCH(QStringList, interfaces);
    QCOMPARE(TableRoutes::interfacesParDefautIpv4(table), interfaces);
}

void TestConnexionInternet::routesIpv6_data()
{
    QTest::addColumn<QByteArray>("table");
    QTest::addColumn<QStringList>("interfaces");

    // The kernel always lists a rejecting default route on lo.
    const QByteArray rejetSurLo = routeIpv6(Nulle6, "00", "00200200", "lo");
    const QByteArray locales = routeIpv6("fe800000000000000000000000000000", "40", "00000001", "eth0")
                               + routeIpv6("fd000000000000000000000000000000", "40", "00000001", "eth0")
                               + routeIpv6("00000000000000000000000000000001", "80", "80200001", "lo");

    QTest::newRow("passerelle par défaut") << locales + routeIpv6(Nulle6, "00", "00000003", "eth0") + rejetSurLo
                                           << QStringList{"eth0"};
    QTest::newRow("routes locales seules") << locales + rejetSurLo << QStringList();
    QTest::newRow("route par défaut hors service") << routeIpv6(Nulle6, "00", "00000002", "eth0") << QStringList();
    QTest::newRow("préfixe 2000::/3, pas par défaut")
        << routeIpv6("20000000000000000000000000000000", "03", "00000003", "eth0") << QStringList();
    QTest::newRow("table vide") << QByteArray() << QStringList();
}

void TestConnexionInternet::routesIpv6()
{
    QFETCH(QByteArray, table);
    QFETCH(QStringList, interfaces);
    QCOMPARE(TableRoutes::interfacesParDefautIpv6(table), interfaces);
}

QTEST_GUILESS_MAIN(TestConnexionInternet)
#include "tst_connexioninternet.moc"
