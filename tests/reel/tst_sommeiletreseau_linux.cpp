#include "check/Planificateur.h"
#include "plateforme/SommeilEtReseauSysteme.h"
#include "tests/support/BusPrive.h"
#include "tests/support/EnvironnementTest.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

// The desktop's sleep and network services against fakes of logind and NetworkManager
// (python3-dbusmock) on a private system bus that this program starts for itself: never the
// machine's own. The session bus points there too, so that nothing reaches the user's.
class TestSommeilEtReseau : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();
    void sansService();
    void reveilApresLeSommeil();
    void retourDuReseau();
    void reveilEtReseauEnsemble();
};

namespace {

const QString Logind = QStringLiteral("org.freedesktop.login1");
const QString NetworkManager = QStringLiteral("org.freedesktop.NetworkManager");
const QString CheminNetworkManager = QStringLiteral("/org/freedesktop/NetworkManager");
const QString Python = QStringLiteral("/usr/bin/python3");

// NetworkManager's overall states.
constexpr uint Deconnecte = 20;
constexpr uint EnConnexion = 40;
constexpr uint ConnecteGlobal = 70;

// The private bus, for the whole run.
std::unique_ptr<BusPrive> bus;

bool enService(const QString &service)
{
    return QDBusConnection::systemBus().interface()->isServiceRegistered(service).value();
}

// A fake service from one of python3-dbusmock's templates, on the private bus.
class FauxService
{
public:
    FauxService(const QString &modele, const QString &service, const QString &parametres = {})
        : m_service(service)
    {
        QStringList arguments{QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"), modele};
        if (!parametres.isEmpty())
            arguments << QStringLiteral("--parameters") << parametres;
        m_processus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_processus.start(Python, arguments);
    }

    ~FauxService()
    {
        m_processus.terminate();
        m_processus.waitForFinished();
    }

    bool pret() { return QTest::qWaitFor([this] { return enService(m_service); }, 15000); }

    // Makes the fake's object send a signal, as the real service would.
    void emettre(const QString &chemin, const QString &interface, const QString &nom, const QString &signature,
                 const QVariant &argument)
    {
        QDBusMessage appel = QDBusMessage::createMethodCall(m_service, chemin, QStringLiteral("org.freedesktop.DBus.Mock"),
                                                            QStringLiteral("EmitSignal"));
        appel << interface << nom << signature << QVariant::fromValue(QVariantList{QVariant::fromValue(QDBusVariant(argument))});
        const QDBusMessage reponse = QDBusConnection::systemBus().call(appel);
        QVERIFY2(reponse.type() == QDBusMessage::ReplyMessage, qPrintable(reponse.errorMessage()));
    }

    void sommeil(bool avant)
    {
        emettre(QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
                QStringLiteral("PrepareForSleep"), QStringLiteral("b"), avant);
    }

    void etatReseau(uint etat)
    {
        emettre(CheminNetworkManager, NetworkManager, QStringLiteral("StateChanged"), QStringLiteral("u"), etat);
    }

    uint etatActuel()
    {
        QDBusMessage lecture = QDBusMessage::createMethodCall(
            m_service, CheminNetworkManager, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        lecture << NetworkManager << QStringLiteral("State");
        const QDBusMessage reponse = QDBusConnection::systemBus().call(lecture);
        return reponse.arguments().value(0).value<QDBusVariant>().variant().toUInt();
    }

private:
    QString m_service;
    QProcess m_processus;
};

QString etatInitial(uint etat)
{
    return QStringLiteral(R"({"State": %1})").arg(etat);
}

}

void TestSommeilEtReseau::initTestCase()
{
    if (!QFile::exists(Python) || QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
        QSKIP("dbus-daemon ou python3 manque");
    if (QProcess::execute(Python, {QStringLiteral("-c"), QStringLiteral("import dbusmock")}) != 0)
        QSKIP("python3-dbusmock n'est pas installé");
    bus = std::make_unique<BusPrive>();
    QVERIFY(bus->demarrer());
    // Before anything opens a bus connection.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus->adresse.toUtf8());
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus->adresse.toUtf8());
    QVERIFY(QDBusConnection::systemBus().isConnected());
}

void TestSommeilEtReseau::cleanupTestCase()
{
    bus.reset();
}

void TestSommeilEtReseau::cleanup()
{
    // Each test's fakes have left the bus before the next test looks at it.
    QTRY_VERIFY(!enService(Logind) && !enService(NetworkManager));
}

void TestSommeilEtReseau::sansService()
{
    SommeilEtReseauSysteme systeme;
    QVERIFY(!systeme.sommeilSuivi());
    QVERIFY(!systeme.reseauSuivi());

    // The scheduler then watches for a sleep itself, once a minute.
    EnvironnementTest env;
    Planificateur planificateur(env.connexion, env.comptes, env.reglages, env.identifiants);
    QSignalSpy attentes(&planificateur, &Planificateur::attenteDemandee);
    planificateur.suivre(systeme);
    planificateur.LancerVerification();
    QCOMPARE(attentes.last().at(0).toLongLong(), Planificateur::VeilleSansServiceMs);
}

void TestSommeilEtReseau::reveilApresLeSommeil()
{
    FauxService logind(QStringLiteral("logind"), Logind);
    QVERIFY(logind.pret());
    SommeilEtReseauSysteme systeme;
    QVERIFY(systeme.sommeilSuivi());
    QVERIFY(!systeme.reseauSuivi());
    QSignalSpy reveils(&systeme, &SommeilEtReseau::reveil);

    // Going to sleep is no news; waking up is.
    logind.sommeil(true);
    logind.sommeil(false);
    QTRY_COMPARE(reveils.size(), 1);
    // The fake sends each signal before it answers: once it has answered, nothing more is on the way.
    logind.sommeil(true);
    QCoreApplication::processEvents();
    QCOMPARE(reveils.size(), 1);
}

void TestSommeilEtReseau::retourDuReseau()
{
    FauxService networkManager(QStringLiteral("networkmanager"), NetworkManager, etatInitial(Deconnecte));
    QVERIFY(networkManager.pret());
    SommeilEtReseauSysteme systeme;
    QVERIFY(systeme.reseauSuivi());
    QVERIFY(!systeme.sommeilSuivi());
    QSignalSpy retours(&systeme, &SommeilEtReseau::connexionRevenue);

    // Started without a network: once that state is read, the first word of a connection is a
    // return. The fake answers in order, so the program's own question has its answer by now.
    QCOMPARE(networkManager.etatActuel(), Deconnecte);
    QCoreApplication::processEvents();
    networkManager.etatReseau(ConnecteGlobal);
    QTRY_COMPARE(retours.size(), 1);
    // Still connected is no return; connected again after a loss is, once.
    networkManager.etatReseau(ConnecteGlobal);
    networkManager.etatReseau(Deconnecte);
    networkManager.etatReseau(EnConnexion);
    networkManager.etatReseau(ConnecteGlobal);
    QTRY_COMPARE(retours.size(), 2);
    networkManager.etatReseau(ConnecteGlobal);
    QCoreApplication::processEvents();
    QCOMPARE(retours.size(), 2);
}

// A check right after waking up, one only when the network comes back with it.
void TestSommeilEtReseau::reveilEtReseauEnsemble()
{
    FauxService logind(QStringLiteral("logind"), Logind);
    FauxService networkManager(QStringLiteral("networkmanager"), NetworkManager, etatInitial(Deconnecte));
    QVERIFY(logind.pret());
    QVERIFY(networkManager.pret());
    SommeilEtReseauSysteme systeme;
    QVERIFY(systeme.sommeilSuivi() && systeme.reseauSuivi());

    EnvironnementTest env;
    Planificateur planificateur(env.connexion, env.comptes, env.reglages, env.identifiants);
    qint64 temps = 0;
    planificateur.setHorlogeMonotone([&temps] { return temps; });
    env.connexion.configuree = false;
    env.connexion.active = false;
    planificateur.suivre(systeme);
    QSignalSpy decisions(&planificateur, &Planificateur::decisionTerminee);
    QSignalSpy attentes(&planificateur, &Planificateur::attenteDemandee);
    QSignalSpy reveils(&planificateur, &Planificateur::reveil);
    QSignalSpy retours(&planificateur, &Planificateur::connexionRevenue);
    planificateur.LancerVerification();
    QCOMPARE(decisions.size(), 1);
    QCOMPARE(attentes.last().at(0).toLongLong(), qint64(600000));

    logind.sommeil(true);
    networkManager.etatReseau(Deconnecte);
    logind.sommeil(false);
    networkManager.etatReseau(ConnecteGlobal);
    QTRY_COMPARE(reveils.size(), 1);
    QTRY_COMPARE(retours.size(), 1);
    QCOMPARE(attentes.last().at(0).toLongLong(), Planificateur::RegroupementMs);
    QCOMPARE(decisions.size(), 1);

    temps += Planificateur::RegroupementMs;
    planificateur.LancerVerification();
    QCOMPARE(decisions.size(), 2);
    for (int seconde = 0; seconde < 10; ++seconde) {
        temps += 1000;
        planificateur.LancerVerification();
    }
    QCOMPARE(decisions.size(), 2);
}

QTEST_GUILESS_MAIN(TestSommeilEtReseau)
#include "tst_sommeiletreseau_linux.moc"
