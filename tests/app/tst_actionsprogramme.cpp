#include "app/CanalActions.h"
#include "app/DossierExecution.h"
#include "app/LigneCommande.h"
#include "tests/support/DossierExecutionTest.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

const QString Executable = QStringLiteral(VIGIPOST_DOSSIER_PROGRAMME "/vigipost");

}

// The command line, the channel to the running instance, and the program's executable taking
// them: an action reaches the instance that runs, and a start without one behaves as it must.
class TestActionsProgramme : public QObject
{
    Q_OBJECT

private:
    // The user's runtime folder of this test and of the programs it starts.
    DossierExecutionTest m_execution;

    QString canal() const { return m_execution.filePath(QStringLiteral("vigipost-%1.socket").arg(::geteuid())); }

    // The executable, with a private home whose settings and data folders are its own, drawing
    // off screen, or, `sansAffichage`, in a terminal without any graphical session.
    void preparer(QProcess &processus, const QTemporaryDir &maison, bool sansAffichage = false) const
    {
        QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
        environnement.insert(QStringLiteral("HOME"), maison.path());
        environnement.insert(QStringLiteral("XDG_CONFIG_HOME"), maison.filePath(QStringLiteral("config")));
        environnement.insert(QStringLiteral("XDG_DATA_HOME"), maison.filePath(QStringLiteral("donnees")));
        environnement.insert(QStringLiteral("XDG_CACHE_HOME"), maison.filePath(QStringLiteral("cache")));
        if (sansAffichage) {
            for (const char *variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
                environnement.remove(QString::fromLatin1(variable));
        } else {
            environnement.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        }
        processus.setProcessEnvironment(environnement);
        processus.setProgram(Executable);
    }

    static void executer(QProcess &processus, const QStringList &arguments)
    {
        processus.setArguments(arguments);
        processus.start();
        QVERIFY2(processus.waitForFinished(30000), "le programme ne s'est pas arrêté");
        QCOMPARE(processus.exitStatus(), QProcess::NormalExit);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_execution.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_execution.path()));
        QCOMPARE(DossierExecution::choisir(DossierExecution::Creation::Non).fichier(QStringLiteral(".socket")),
                 canal());
    }

    void ligneDeCommande_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<std::optional<ActionProgramme>>("action");
        QTest::addColumn<bool>("aide");
        QTest::addColumn<QString>("erreur");
        const std::optional<ActionProgramme> aucune;
        QTest::newRow("rien") << QStringList() << aucune << false << QString();
        QTest::newRow("verifier") << QStringList{"--verifier"} << std::optional(ActionProgramme::Verifier) << false
                                  << QString();
        QTest::newRow("options") << QStringList{"--options"} << std::optional(ActionProgramme::Options) << false
                                 << QString();
        QTest::newRow("quitter") << QStringList{"--quitter"} << std::optional(ActionProgramme::Quitter) << false
                                 << QString();
        QTest::newRow("la meme deux fois") << QStringList{"--verifier", "--verifier"}
                                           << std::optional(ActionProgramme::Verifier) << false << QString();
        QTest::newRow("aide") << QStringList{"--aide"} << aucune << true << QString();
        QTest::newRow("help") << QStringList{"--help"} << aucune << true << QString();
        QTest::newRow("h") << QStringList{"-h"} << aucune << true << QString();
        QTest::newRow("inconnue") << QStringList{"--verifie"} << aucune << false
                                  << QStringLiteral("option inconnue « --verifie ».");
        QTest::newRow("majuscules") << QStringList{"--Quitter"} << aucune << false
                                    << QStringLiteral("option inconnue « --Quitter ».");
        QTest::newRow("un seul tiret") << QStringList{"-verifier"} << aucune << false
                                       << QStringLiteral("option inconnue « -verifier ».");
        QTest::newRow("argument") << QStringList{"verifier"} << aucune << false
                                  << QStringLiteral("argument inattendu « verifier ».");
        QTest::newRow("deux actions") << QStringList{"--verifier", "--quitter"} << aucune << false
                                      << QStringLiteral("une seule action à la fois.");
    }

    void ligneDeCommande()
    {
        QFETCH(QStringList, arguments);
        QFETCH(std::optional<ActionProgramme>, action);
        QFETCH(bool, aide);
        QFETCH(QString, erreur);
        const LigneCommande ligne = LigneCommande::analyser(QStringList(Executable) + arguments);
        QCOMPARE(ligne.erreur, erreur);
        if (erreur.isEmpty()) {
            QCOMPARE(ligne.action, action);
            QCOMPARE(ligne.aide, aide);
        }
    }

    // An action reaches the running instance, handed over in this process or by the program
    // started with it, which then ends and leaves the user's files alone.
    void transmission_data()
    {
        QTest::addColumn<ActionProgramme>("action");
        QTest::addColumn<bool>("parLeProgramme");
        for (const ActionProgramme action :
             {ActionProgramme::Verifier, ActionProgramme::Options, ActionProgramme::Quitter}) {
            const QByteArray mot = MotAction(action);
            QTest::newRow(mot) << action << false;
            QTest::newRow("vigipost --" + mot) << action << true;
        }
    }

    void transmission()
    {
        QFETCH(ActionProgramme, action);
        QFETCH(bool, parLeProgramme);
        ServeurActions instance;
        QVERIFY(instance.ecouter(canal()));
        QSignalSpy demandes(&instance, &ServeurActions::actionDemandee);
        if (parLeProgramme) {
            QTemporaryDir maison;
            QProcess processus;
            preparer(processus, maison);
            executer(processus, {QStringLiteral("--") + QString::fromLatin1(MotAction(action))});
            QCOMPARE(processus.exitCode(), 0);
            QCOMPARE(QDir(maison.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        } else {
            QVERIFY(TransmettreAction(canal(), action));
        }
        QVERIFY(demandes.wait());
        QCOMPARE(demandes.size(), 1);
        QCOMPARE(demandes.first().first().value<ActionProgramme>(), action);
    }

    // Only its owner may open the socket, and an instance that died leaves nothing in the way.
    void canalReserveAuProprietaire()
    {
        QFile abandonne(canal());
        QVERIFY(abandonne.open(QIODevice::WriteOnly));
        abandonne.close();
        ServeurActions serveur;
        QVERIFY(serveur.ecouter(canal()));
        QCOMPARE(serveur.chemin(), canal());
        const QFile::Permissions droits = QFile::permissions(canal());
        QVERIFY(droits.testFlags(QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(!(droits & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther)));
    }

    // A socket that cannot listen says where and why, for the program to tell the user.
    void canalImpossible_data()
    {
        QTest::addColumn<QString>("occupant");
        QTest::addColumn<QString>("cause");
        QTest::newRow("un dossier à sa place") << "dossier" << "Le système a refusé la création du canal.";
        QTest::newRow("dossier absent") << "absent"
                                        << "Ce chemin est trop long pour un canal, ou son dossier n'existe pas.";
        QTest::newRow("chemin trop long") << "long"
                                          << "Ce chemin est trop long pour un canal, ou son dossier n'existe pas.";
    }

    void canalImpossible()
    {
        QFETCH(QString, occupant);
        QFETCH(QString, cause);
        QString chemin = canal();
        if (occupant == QLatin1String("dossier"))
            QVERIFY(QDir().mkpath(chemin));
        else if (occupant == QLatin1String("absent"))
            chemin = m_execution.filePath(QStringLiteral("absent/vigipost.socket"));
        else
            chemin = m_execution.filePath(QString(120, QLatin1Char('v')));
        ServeurActions serveur;
        QVERIFY(!serveur.ecouter(chemin));
        QCOMPARE(serveur.texteEchec(chemin),
                 QStringLiteral("Vigipost ne pourra pas recevoir les actions du menu des applications ni de la ligne "
                                "de commande (--verifier, --options, --quitter) : leur canal n'a pas pu être "
                                "ouvert:\r\n")
                     + QDir::toNativeSeparators(chemin) + QStringLiteral("\r\n") + cause);
        QDir(canal()).removeRecursively();
    }

    void sansInstance()
    {
        QVERIFY(!QFile::exists(canal()));
        QVERIFY(!TransmettreAction(canal(), ActionProgramme::Verifier));
        // A socket file that nobody listens on any more.
        {
            ServeurActions serveur;
            QVERIFY(serveur.ecouter(canal()));
        }
        QVERIFY(!TransmettreAction(canal(), ActionProgramme::Verifier));
    }

    // Whatever else comes through the socket is dropped, and the connection with it.
    void lignesRefusees_data()
    {
        QTest::addColumn<QByteArray>("octets");
        QTest::newRow("mot inconnu") << QByteArray("supprimer\n");
        QTest::newRow("majuscules") << QByteArray("VERIFIER\n");
        QTest::newRow("option") << QByteArray("--verifier\n");
        QTest::newRow("fin de ligne CR LF") << QByteArray("verifier\r\n");
        QTest::newRow("ligne trop longue") << QByteArray(40, 'v') + "\n";
        QTest::newRow("sans fin de ligne") << QByteArray(200, 'v');
    }

    void lignesRefusees()
    {
        QFETCH(QByteArray, octets);
        ServeurActions serveur;
        QVERIFY(serveur.ecouter(canal()));
        QSignalSpy demandes(&serveur, &ServeurActions::actionDemandee);
        QLocalSocket client;
        client.connectToServer(canal());
        QVERIFY(client.waitForConnected());
        client.write(octets);
        QVERIFY(client.flush());
        QTRY_COMPARE(client.state(), QLocalSocket::UnconnectedState);
        QCOMPARE(demandes.size(), 0);
    }

    // Without an instance, the program answers these lines itself and starts nothing: a bad line
    // is refused with the usage, the usage is given when asked, and "quitter" has nobody to quit.
    void reponsesSansInstance_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("sortie");
        QTest::addColumn<QString>("erreurs");
        QTest::newRow("option inconnue") << "--verfier" << 2 << QString()
                                         << "vigipost : option inconnue « --verfier ».\n" + LigneCommande::usage();
        QTest::newRow("aide") << "--aide" << 0 << LigneCommande::usage() << QString();
        QTest::newRow("quitter") << "--quitter" << 0 << QString() << QString();
    }

    void reponsesSansInstance()
    {
        QFETCH(QString, argument);
        QFETCH(int, code);
        QFETCH(QString, sortie);
        QFETCH(QString, erreurs);
        QTemporaryDir maison;
        QProcess processus;
        preparer(processus, maison);
        executer(processus, {argument});
        QCOMPARE(processus.exitCode(), code);
        QCOMPARE(QString::fromUtf8(processus.readAllStandardOutput()), sortie);
        QCOMPARE(QString::fromUtf8(processus.readAllStandardError()), erreurs);
        QCOMPARE(QDir(m_execution.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
        QCOMPARE(QDir(maison.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // In a terminal without a graphical session, what opens no window works as anywhere else, an
    // action reaches the running instance, and a start that would need windows says so in one line.
    void sansSessionGraphique_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<bool>("instance");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("sortie");
        QTest::addColumn<QString>("erreurs");
        const QString sessionNecessaire = QStringLiteral(
            "vigipost : Vigipost a besoin d'une session graphique pour démarrer (ni DISPLAY ni WAYLAND_DISPLAY "
            "n'est défini).\n");
        QTest::newRow("aide") << "--aide" << false << 0 << LigneCommande::usage() << QString();
        QTest::newRow("option inconnue") << "--verfier" << false << 2 << QString()
                                         << "vigipost : option inconnue « --verfier ».\n" + LigneCommande::usage();
        QTest::newRow("quitter sans instance") << "--quitter" << false << 0 << QString() << QString();
        QTest::newRow("quitter") << "--quitter" << true << 0 << QString() << QString();
        QTest::newRow("verifier") << "--verifier" << true << 0 << QString() << QString();
        QTest::newRow("options") << "--options" << true << 0 << QString() << QString();
        QTest::newRow("verifier sans instance") << "--verifier" << false << 1 << QString() << sessionNecessaire;
        QTest::newRow("options sans instance") << "--options" << false << 1 << QString() << sessionNecessaire;
        QTest::newRow("demarrage") << QString() << false << 1 << QString() << sessionNecessaire;
    }

    void sansSessionGraphique()
    {
        QFETCH(QString, argument);
        QFETCH(bool, instance);
        QFETCH(int, code);
        QFETCH(QString, sortie);
        QFETCH(QString, erreurs);
        ServeurActions serveur;
        if (instance)
            QVERIFY(serveur.ecouter(canal()));
        QSignalSpy demandes(&serveur, &ServeurActions::actionDemandee);
        QTemporaryDir maison;
        QProcess processus;
        preparer(processus, maison, true);
        executer(processus, argument.isEmpty() ? QStringList() : QStringList{argument});
        QCOMPARE(QString::fromUtf8(processus.readAllStandardError()), erreurs);
        QCOMPARE(QString::fromUtf8(processus.readAllStandardOutput()), sortie);
        QCOMPARE(processus.exitCode(), code);
        if (instance) {
            QTRY_COMPARE(demandes.size(), 1);
            QCOMPARE(demandes.first().first().value<ActionProgramme>(), ActionDuMot(argument.mid(2).toUtf8()));
        }
        QCOMPARE(QDir(maison.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // With nobody running, the other actions start the program, which then takes actions itself.
    void optionsSansInstanceDemarreLeProgramme()
    {
        QTemporaryDir maison;
        // A copy of the executable in a folder of its own: it writes its account file beside itself.
        const QString programme = maison.filePath(QStringLiteral("programme"));
        QVERIFY(QDir().mkpath(programme));
        QVERIFY(QFile::copy(Executable, programme + QStringLiteral("/vigipost")));
        QProcess processus;
        preparer(processus, maison);
        processus.setProgram(programme + QStringLiteral("/vigipost"));
        processus.setArguments({QStringLiteral("--options")});
        processus.start();
        QVERIFY(processus.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(programme + QStringLiteral("/config.ini")), 20000);
        QVERIFY(QFile::exists(canal()));
        QVERIFY(TransmettreAction(canal(), ActionProgramme::Options));
        QCOMPARE(processus.state(), QProcess::Running);
        processus.terminate();
        QVERIFY(processus.waitForFinished(10000));
    }

    void cleanup()
    {
        QFile::remove(canal());
        QFile::remove(m_execution.filePath(QStringLiteral("vigipost-%1.lock").arg(::geteuid())));
    }
};

QTEST_GUILESS_MAIN(TestActionsProgramme)
#include "tst_actionsprogramme.moc"
