#include "app/DossierExecution.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// An account that is not the one running the tests.
constexpr uid_t AutreCompte = 65534;

}

// The folder of the lock and the action socket: the user's runtime folder when only he can enter
// it, else a folder of his own in his cache, never one that another account could have made or
// could replace (a symbolic link, a folder in a folder that others may write in).
class TestDossierExecution : public QObject
{
    Q_OBJECT

private:
    // Makes `chemin` as `etat` says: "absent", "prive" (700), "ouvert" (755), "groupe" (750),
    // "ferme" (500), "etranger" (700, another account's), "fichier", "lien" (a symbolic link to a
    // private folder), or private in a folder above it that is "parent ouvert" (777), "parent
    // groupe" (770), "parent commun" (1777, as /tmp) or "parent etranger" (755, another account's).
    static bool preparer(const QString &chemin, const QString &etat)
    {
        struct Droits
        {
            mode_t droits;
            bool duParent; // the rights and the owner are the folder above's; the folder is private
            bool etranger;
        };
        static const QHash<QString, Droits> droits = {
            {QStringLiteral("prive"), {0700, false, false}},
            {QStringLiteral("ouvert"), {0755, false, false}},
            {QStringLiteral("groupe"), {0750, false, false}},
            {QStringLiteral("ferme"), {0500, false, false}},
            {QStringLiteral("etranger"), {0700, false, true}},
            {QStringLiteral("parent ouvert"), {0777, true, false}},
            {QStringLiteral("parent groupe"), {0770, true, false}},
            {QStringLiteral("parent commun"), {01777, true, false}},
            {QStringLiteral("parent etranger"), {0755, true, true}},
        };
        if (etat == QLatin1String("absent"))
            return true;
        if (etat == QLatin1String("fichier")) {
            QFile fichier(chemin);
            return fichier.open(QIODevice::WriteOnly);
        }
        if (etat == QLatin1String("lien")) {
            const QString cible = chemin + QStringLiteral("-cible");
            return preparer(cible, QStringLiteral("prive")) && QFile::link(cible, chemin);
        }
        const Droits voulus = droits.value(etat);
        const QByteArray vise = QFile::encodeName(voulus.duParent ? QFileInfo(chemin).path() : chemin);
        return QDir().mkpath(chemin) && ::chmod(QFile::encodeName(chemin).constData(), 0700) == 0
               && ::chmod(vise.constData(), voulus.droits) == 0
               && (!voulus.etranger || ::chown(vise.constData(), AutreCompte, AutreCompte) == 0);
    }

private Q_SLOTS:
    void choix_data()
    {
        QTest::addColumn<QString>("execution");
        QTest::addColumn<QString>("secours");
        QTest::addColumn<bool>("creation");
        QTest::addColumn<QString>("choisi"); // "execution", "secours" or "" when none is
        QTest::addColumn<QString>("cause");
        QTest::newRow("dossier d'exécution privé") << "prive" << "absent" << true << "execution" << QString();
        QTest::newRow("sans dossier d'exécution") << "" << "absent" << true << "secours" << QString();
        QTest::newRow("dossier d'exécution ouvert") << "ouvert" << "absent" << true << "secours" << QString();
        QTest::newRow("dossier d'exécution d'un autre") << "etranger" << "absent" << true << "secours" << QString();
        QTest::newRow("dossier d'exécution absent") << "absent" << "absent" << true << "secours" << QString();
        QTest::newRow("fichier au lieu du dossier d'exécution")
            << "fichier" << "absent" << true << "secours" << QString();
        QTest::newRow("secours déjà fait") << "" << "prive" << false << "secours" << QString();
        QTest::newRow("secours absent, sans création")
            << "" << "absent" << false << "" << QStringLiteral("Ce dossier n'existe pas.");
        QTest::newRow("secours ouvert")
            << "" << "ouvert" << true << ""
            << QStringLiteral("Ce dossier est ouvert à d'autres utilisateurs (droits 755 au lieu de 700).");
        QTest::newRow("secours sans écriture")
            << "" << "ferme" << true << ""
            << QStringLiteral("Ce dossier n'est pas entièrement accessible à son propriétaire (droits 500 au lieu de 700).");
        QTest::newRow("dossier d'exécution sans écriture") << "ferme" << "absent" << true << "secours" << QString();
        QTest::newRow("secours d'un autre")
            << "" << "etranger" << true << "" << QStringLiteral("Ce dossier appartient à un autre utilisateur.");
        QTest::newRow("fichier au lieu du secours")
            << "" << "fichier" << true << "" << QStringLiteral("Ce chemin n'est pas celui d'un dossier.");
        QTest::newRow("secours ouvert au groupe")
            << "" << "groupe" << true << ""
            << QStringLiteral("Ce dossier est ouvert à d'autres utilisateurs (droits 750 au lieu de 700).");
        // A link could be turned elsewhere once the folder is chosen, and so could a folder that
        // others may replace from the folder above it.
        QTest::newRow("dossier d'exécution en lien") << "lien" << "absent" << true << "secours" << QString();
        QTest::newRow("secours en lien")
            << "" << "lien" << true << "" << QStringLiteral("Ce chemin est un lien symbolique, pas un dossier.");
        QTest::newRow("dossier d'exécution dans un dossier ouvert")
            << "parent ouvert" << "absent" << true << "secours" << QString();
        QTest::newRow("secours dans un dossier ouvert au groupe")
            << "" << "parent groupe" << true << ""
            << QStringLiteral("Le dossier qui le contient est modifiable par d'autres utilisateurs (droits 770).");
        QTest::newRow("secours dans un dossier commun")
            << "" << "parent commun" << true << ""
            << QStringLiteral("Le dossier qui le contient est modifiable par d'autres utilisateurs (droits 1777).");
        QTest::newRow("secours dans le dossier d'un autre")
            << "" << "parent etranger" << true << ""
            << QStringLiteral("Le dossier qui le contient appartient à un autre utilisateur.");
    }

    void choix()
    {
        QFETCH(QString, execution);
        QFETCH(QString, secours);
        QFETCH(bool, creation);
        QFETCH(QString, choisi);
        QFETCH(QString, cause);
        if ((execution.endsWith(QLatin1String("etranger")) || secours.endsWith(QLatin1String("etranger")))
            && ::geteuid() != 0)
            QSKIP("Seul root peut donner un dossier à un autre compte");
        QTemporaryDir racine;
        QVERIFY(racine.isValid());
        const QString dossierExecution = racine.filePath(QStringLiteral("execution"));
        const QString cache = racine.filePath(QStringLiteral("cache"));
        const QString dossierSecours = cache + QStringLiteral("/vigipost-execution");
        QVERIFY(QDir().mkpath(cache));
        // Whatever the umask: the folder above the fallback is the user's alone unless a case says otherwise.
        QVERIFY(QFile::setPermissions(cache, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(preparer(dossierExecution, execution));
        QVERIFY(preparer(dossierSecours, secours));
        qputenv("XDG_RUNTIME_DIR", execution.isEmpty() ? QByteArray() : QFile::encodeName(dossierExecution));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));

        const DossierExecution dossier =
            DossierExecution::choisir(creation ? DossierExecution::Creation::Oui : DossierExecution::Creation::Non);

        if (choisi.isEmpty()) {
            QCOMPARE(dossier.chemin, QString());
            QCOMPARE(dossier.erreur, QDir::toNativeSeparators(dossierSecours) + QStringLiteral("\r\n") + cause);
            QCOMPARE(QFileInfo::exists(dossierSecours), secours != QLatin1String("absent"));
            return;
        }
        QCOMPARE(dossier.erreur, QString());
        QCOMPARE(dossier.chemin, choisi == QLatin1String("execution") ? dossierExecution : dossierSecours);
        QCOMPARE(QFileInfo::exists(dossierSecours), choisi == QLatin1String("secours"));
        const QFileInfo choix(dossier.chemin);
        QVERIFY(choix.isDir());
        QCOMPARE(choix.ownerId(), ::geteuid());
        QVERIFY(choix.permissions().testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QCOMPARE(choix.permissions()
                     & (QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther
                        | QFile::ExeOther),
                 QFile::Permissions());
        QCOMPARE(dossier.fichier(QStringLiteral(".lock")),
                 dossier.chemin + QStringLiteral("/vigipost-%1.lock").arg(::geteuid()));
    }

    void cleanupTestCase()
    {
        qunsetenv("XDG_RUNTIME_DIR");
        qunsetenv("XDG_CACHE_HOME");
    }
};

QTEST_GUILESS_MAIN(TestDossierExecution)
#include "tst_dossierexecution.moc"
