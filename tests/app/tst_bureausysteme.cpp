#include "plateforme/BureauSysteme.h"
#include "tests/support/BusPrive.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <memory>

namespace {

const QString Portail = QStringLiteral("org.freedesktop.portal.Desktop");
const QString ConnexionPortail = QStringLiteral("portail");

// The desktop's portal, played on the private bus by a connection of the test's own: it notes each
// OpenURI call and answers it with a request's path, as the real one does, or never when it is
// silent.
class FauxPortail : public QDBusVirtualObject
{
public:
    explicit FauxPortail(bool muet = false)
        : m_muet(muet)
    {
        QDBusConnection connexion = QDBusConnection::connectToBus(QDBusConnection::SessionBus, ConnexionPortail);
        m_pret = connexion.registerVirtualObject(QStringLiteral("/org/freedesktop/portal/desktop"), this)
                 && connexion.registerService(Portail)
                 // The program's own connection is on this very bus, not the user's.
                 && QDBusConnection::sessionBus().interface()->serviceOwner(Portail).value() == connexion.baseService();
    }

    ~FauxPortail() override
    {
        QDBusConnection::connectToBus(QDBusConnection::SessionBus, ConnexionPortail).unregisterService(Portail);
        QDBusConnection::disconnectFromBus(ConnexionPortail);
    }

    bool pret() const { return m_pret; }
    // Each call's arguments: the parent window, the address, the options.
    const QList<QVariantList> &appels() const { return m_appels; }

    QString introspect(const QString &) const override { return {}; }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connexion) override
    {
        // The real portal knows no other call, nor this one with other arguments.
        if (message.interface() != QLatin1String("org.freedesktop.portal.OpenURI")
            || message.member() != QLatin1String("OpenURI") || message.signature() != QLatin1String("ssa{sv}"))
            return false;
        m_appels.append(message.arguments());
        if (!m_muet)
            connexion.send(message.createReply(
                QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/freedesktop/portal/desktop/request/1/t")))));
        return true;
    }

private:
    bool m_muet;
    bool m_pret = false;
    QList<QVariantList> m_appels;
};

// A desktop opener of the test's own, first on PATH until the end of the test: it writes what it was given
// into "ouvert" and, when asked, waits for a line on the pipe "attente", made before; then it
// ends with the status it was given.
class FauxOuvreur
{
public:
    explicit FauxOuvreur(int code, bool attendre = false)
        : m_ancien(qgetenv("PATH"))
    {
        const QByteArray dossier = QFile::encodeName(m_dossier.path());
        QFile script(m_dossier.filePath(QStringLiteral("xdg-open")));
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\n");
        if (attendre)
            script.write("mkfifo '" + dossier + "/attente'\n");
        script.write("printf '%s' \"$1\" > '" + dossier + "/ouvert'\n");
        if (attendre)
            script.write("read ligne < '" + dossier + "/attente'\n");
        script.write("exit " + QByteArray::number(code) + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", dossier + ':' + m_ancien);
    }
    ~FauxOuvreur() { qputenv("PATH", m_ancien); }

    QString recu() const
    {
        QFile ouvert(m_dossier.filePath(QStringLiteral("ouvert")));
        return ouvert.open(QIODevice::ReadOnly) ? QString::fromUtf8(ouvert.readAll()) : QString();
    }

    // Lets an opener that waits end, once it has said what it was given.
    void liberer() const
    {
        QFile attente(m_dossier.filePath(QStringLiteral("attente")));
        attente.open(QIODevice::WriteOnly);
        attente.write("\n");
    }

private:
    QTemporaryDir m_dossier;
    QByteArray m_ancien;
};

// One address or file asked of the desktop, and the answers it gave so far.
struct Ouverture
{
    Ouverture(BureauSysteme &bureau, const QUrl &adresse)
    {
        bureau.ouvrir(adresse, [this](Bureau::Resultat reponse) { reponses.append(reponse); });
    }
    Q_DISABLE_COPY_MOVE(Ouverture)

    QList<Bureau::Resultat> reponses;
};

}

// Opening addresses and files on Linux: through the desktop's portal where one is on the session
// bus (here a private one, without a portal unless a test puts its own), else through the opener.
class TestBureauSysteme : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<BusPrive> m_bus;

private Q_SLOTS:
    void initTestCase()
    {
        if (QSysInfo::kernelType() != QLatin1String("linux"))
            QSKIP("L'ouvreur du bureau étudié ici est celui de Linux");
        // Before anything opens the session bus: never the user's, whose portal would open pages.
        m_bus = std::make_unique<BusPrive>();
        QVERIFY2(m_bus->demarrer(), "dbus-daemon ne démarre pas");
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->adresse.toUtf8());
    }

    // Through the portal the address never appears on a command line, where any user of the
    // machine could read it: it goes over the bus as it is, and no opener starts.
    void parLePortail()
    {
        const FauxOuvreur ouvreur(0);
        FauxPortail portail;
        QVERIFY(portail.pret());
        BureauSysteme bureau;
        Ouverture ouverture(bureau, QUrl(QStringLiteral("https://exemple.fr/autoriser?state=secret&b=c d")));
        QTRY_COMPARE(ouverture.reponses.size(), 1);
        QCOMPARE(ouverture.reponses.first(), Bureau::Resultat::Reussi);
        QCOMPARE(portail.appels().size(), 1);
        const QVariantList appel = portail.appels().first();
        QCOMPARE(appel.value(0).toString(), QString());
        QCOMPARE(appel.value(1).toString(), QStringLiteral("https://exemple.fr/autoriser?state=secret&b=c%20d"));
        QVERIFY(qdbus_cast<QVariantMap>(appel.value(2)).isEmpty());
        QCOMPARE(ouvreur.recu(), QString());
    }

    // A portal that never answers holds nothing: the answer comes at the end of the wait, and the
    // opener does not open the page a second time in case the portal still does.
    void portailMuet()
    {
        const FauxOuvreur ouvreur(0);
        FauxPortail portail(true);
        QVERIFY(portail.pret());
        BureauSysteme bureau;
        bureau.setDelaiPortail(200);
        Ouverture ouverture(bureau, QUrl(QStringLiteral("https://exemple.fr")));
        QVERIFY(ouverture.reponses.isEmpty());
        QTRY_COMPARE(ouverture.reponses.size(), 1);
        QCOMPARE(ouverture.reponses.first(), Bureau::Resultat::Echec);
        QCOMPARE(portail.appels().size(), 1);
        QCOMPARE(ouvreur.recu(), QString());
    }

    void reponseDeLOuvreur_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("resultat");
        QTest::newRow("ouvert") << 0 << int(Bureau::Resultat::Reussi);
        QTest::newRow("aucun moyen d'ouvrir") << 3 << int(Bureau::Resultat::AucuneApplication);
        QTest::newRow("l'outil du bureau n'a rien ouvert") << 4 << int(Bureau::Resultat::AucuneApplication);
        QTest::newRow("fichier absent") << 2 << int(Bureau::Resultat::Echec);
        QTest::newRow("erreur d'appel") << 1 << int(Bureau::Resultat::Echec);
    }

    // Without a portal on the bus, the desktop's opener answers by its exit status; nothing else is
    // asked beforehand, so that an opener that works (through $BROWSER, say) is never refused.
    void reponseDeLOuvreur()
    {
        QFETCH(int, code);
        QFETCH(int, resultat);
        const FauxOuvreur ouvreur(code);
        BureauSysteme bureau;
        Ouverture ouverture(bureau, QUrl(QStringLiteral("https://exemple.fr/a?b=c d")));
        QTRY_COMPARE(ouverture.reponses.size(), 1);
        QCOMPARE(int(ouverture.reponses.first()), resultat);
        QCOMPARE(ouvreur.recu(), QStringLiteral("https://exemple.fr/a?b=c%20d"));
    }

    // The portal takes a file only as an open descriptor: a file goes to the opener, portal or not.
    void unFichierEstDonneParSonChemin()
    {
        const FauxOuvreur ouvreur(0);
        FauxPortail portail;
        QVERIFY(portail.pret());
        BureauSysteme bureau;
        Ouverture ouverture(bureau, QUrl::fromLocalFile(QStringLiteral("/tmp/dossier à part/aide.htm")));
        QTRY_COMPARE(ouverture.reponses.size(), 1);
        QCOMPARE(ouvreur.recu(), QStringLiteral("/tmp/dossier à part/aide.htm"));
        QVERIFY(portail.appels().isEmpty());
    }

    // The question never holds the program: the answer comes only once the opener has ended,
    // which here waits for the test itself.
    void lOuvreurNestPasAttendu()
    {
        const FauxOuvreur ouvreur(3, true);
        BureauSysteme bureau;
        Ouverture ouverture(bureau, QUrl(QStringLiteral("https://exemple.fr")));
        QVERIFY(ouverture.reponses.isEmpty());
        QTRY_COMPARE(ouvreur.recu(), QStringLiteral("https://exemple.fr"));
        QVERIFY(ouverture.reponses.isEmpty());
        ouvreur.liberer();
        QTRY_COMPARE(ouverture.reponses.size(), 1);
        QCOMPARE(ouverture.reponses.first(), Bureau::Resultat::AucuneApplication);
    }

    // Without the desktop's opener Qt looks for a program itself; the test platform has none.
    void sansOuvreurDuBureau()
    {
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QSKIP("Sur un vrai bureau, Qt pourrait trouver un navigateur");
        QTemporaryDir vide;
        // Until the answer: the opener is looked for once the bus has said there is no portal.
        const auto retablir = qScopeGuard([ancien = qgetenv("PATH")] { qputenv("PATH", ancien); });
        qputenv("PATH", QFile::encodeName(vide.path()));
        BureauSysteme bureau;
        Ouverture ouverture(bureau, QUrl(QStringLiteral("https://exemple.fr")));
        QTRY_COMPARE(ouverture.reponses.size(), 1);
        QCOMPARE(ouverture.reponses.first(), Bureau::Resultat::AucuneApplication);
    }
};

QTEST_MAIN(TestBureauSysteme)
#include "tst_bureausysteme.moc"
