#include "app/DossierExecution.h"
#include "app/InstanceUnique.h"
#include "app/frmIntro.h"
#include "tests/support/EnvironnementTest.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <QSysInfo>
#include <QTest>
#include <unistd.h>

class TestFrmIntro : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_verrous;
    QString verrou(const char *nom) const { return m_verrous.filePath(QString::fromLatin1(nom)); }

    // The start with this lock is refused with one critical message, and writes no setting.
    static void verifierRefus(InstanceUnique &instance, const QString &texte)
    {
        EnvironnementTest env;
        frmIntro intro(env.services, instance);
        QVERIFY(!intro.Form_Load());
        QCOMPARE(env.dialogues.messages.size(), 1);
        QCOMPARE(env.dialogues.messages[0].texte, texte);
        QCOMPARE(env.dialogues.messages[0].titre, QString("Vigipost"));
        QCOMPARE(env.dialogues.messages[0].icone, Dialogues::Icone::Critique);
        QCOMPARE(env.reglages.lire("date de debut"), QString());
    }

    static QString texteEchec(const char *suite, const QString &chemin, const QString &cause)
    {
        return QStringLiteral("Le programme ne peut pas démarrer : le fichier qui l'empêche de tourner deux fois ")
               + QString::fromUtf8(suite) + QStringLiteral(":\r\n") + QDir::toNativeSeparators(chemin)
               + QStringLiteral("\r\n") + cause;
    }

private Q_SLOTS:
    void premierDemarrageEcritLesReglagesEtAfficheLesTextes()
    {
        EnvironnementTest env;
        env.horloge.jour = QDate(2027, 3, 5);
        InstanceUnique instance(verrou("premier.lock"));
        frmIntro intro(env.services, instance);
        QVERIFY(intro.Form_Load());
        QCOMPARE(intro.lblTitre->text(), QString("Vigipost"));
        QCOMPARE(intro.lblVersion->text(), QString("Version 1.0.0"));
        QCOMPARE(intro.lblTitre->toolTip(), QString("Nom du programme"));
        QCOMPARE(intro.lblVersion->toolTip(), QString("Numéro de version du programme"));
        QVERIFY(intro.windowTitle().isEmpty());
        QCOMPARE(env.reglages.lire("date de debut"), QString("05/03/2027"));
        QCOMPARE(env.reglages.lire("dossier application"), env.dossier());
        QCOMPARE(env.reglages.lire("demarrage"), QString("1"));
        QCOMPARE(env.reglages.lire("connexion inactive"), QString("0"));
        QVERIFY(env.dialogues.messages.isEmpty());
    }

    void uneSecondeInstanceSeRetireSansRienEcrire()
    {
        EnvironnementTest env;
        InstanceUnique premiere(verrou("double.lock"));
        QVERIFY(premiere.acquerir());

        InstanceUnique seconde(verrou("double.lock"));
        frmIntro intro(env.services, seconde);
        QVERIFY(!intro.Form_Load());
        QCOMPARE(env.dialogues.messages.size(), 1);
        QCOMPARE(env.dialogues.messages[0].texte, QString("Le programme est déjà en cours d'utilisation."));
        QCOMPARE(env.dialogues.messages[0].titre, QString("Vigipost"));
        QCOMPARE(env.dialogues.messages[0].icone, Dialogues::Icone::Information);
        QCOMPARE(env.reglages.lire("date de debut"), QString());
        QCOMPARE(env.reglages.lire("affichage zero message"), QString());
    }

    void unVerrouImpossibleNEstPasUneAutreInstance_data()
    {
        QTest::addColumn<QString>("dossier");
        QTest::addColumn<QString>("cause");
        QTest::newRow("dossier absent") << "absent" << "Ce dossier n'existe pas.";
        QTest::newRow("fichier au lieu d'un dossier") << "fichier" << "Ce chemin n'est pas celui d'un dossier.";
        QTest::newRow("dossier en lecture seule") << "lecture-seule" << "Ce dossier n'est pas accessible en écriture.";
    }

    // Only a lock held by a running instance says that the program runs; any other failure says
    // where and why, and the program ends all the same.
    void unVerrouImpossibleNEstPasUneAutreInstance()
    {
        QFETCH(QString, dossier);
        QFETCH(QString, cause);
        const QString chemin = m_verrous.filePath(dossier);
        if (dossier == QLatin1String("fichier")) {
            QFile fichier(chemin);
            QVERIFY(fichier.open(QIODevice::WriteOnly));
        } else if (dossier == QLatin1String("lecture-seule")) {
            QVERIFY(QDir().mkpath(chemin));
            QVERIFY(QFile::setPermissions(chemin, QFile::ReadOwner | QFile::ExeOwner));
            QFile sonde(chemin + QStringLiteral("/sonde"));
            if (sonde.open(QIODevice::WriteOnly)) {
                sonde.remove();
                QSKIP("Les droits des dossiers ne s'appliquent pas à ce compte");
            }
        }
        InstanceUnique instance(chemin + QStringLiteral("/vigipost.lock"));
        verifierRefus(instance, texteEchec("n'a pas pu être créé dans le dossier", chemin, cause));
    }

    // What takes the lock's place without being the lock of a live instance of this user is said,
    // with the file: the user can remove it; saying that the program runs would keep him waiting.
    void unFichierALaPlaceDuVerrouNEstPasUneAutreInstance_data()
    {
        QTest::addColumn<QString>("occupant");
        QTest::addColumn<QString>("cause");
        QTest::newRow("dossier") << "dossier" << "Ce chemin est celui d'un dossier, pas d'un fichier.";
        QTest::newRow("fichier vide") << "vide" << "Ce fichier est illisible ou n'a pas la forme attendue.";
        QTest::newRow("autre machine") << "autre machine"
                                       << "Ce fichier a été posé depuis une autre machine (ailleurs).";
        QTest::newRow("autre utilisateur") << "autre utilisateur" << "Ce fichier appartient à un autre utilisateur.";
    }

    void unFichierALaPlaceDuVerrouNEstPasUneAutreInstance()
    {
        QFETCH(QString, occupant);
        QFETCH(QString, cause);
        const QString chemin = m_verrous.filePath(QStringLiteral("occupe-") + occupant + QStringLiteral(".lock"));
        // This process, alive and of this user, in a lock that Qt would take for a running instance.
        const QByteArray vivant = QByteArray::number(QCoreApplication::applicationPid()) + "\n"
                                  + QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + "\n";
        QFile fichier(chemin);
        if (occupant == QLatin1String("dossier")) {
            QVERIFY(QDir().mkpath(chemin));
        } else {
            QVERIFY(fichier.open(QIODevice::WriteOnly));
            if (occupant == QLatin1String("autre machine"))
                fichier.write(vivant + "ailleurs\n");
            else if (occupant == QLatin1String("autre utilisateur"))
                fichier.write(vivant + QSysInfo::machineHostName().toUtf8() + "\n");
            fichier.close();
        }
        if (occupant == QLatin1String("autre utilisateur")
            && ::chown(QFile::encodeName(chemin).constData(), 65534, 65534) != 0)
            QSKIP("Seul root peut donner un fichier à un autre compte");
        InstanceUnique instance(chemin);
        verifierRefus(instance, texteEchec("n'est pas utilisable", chemin, cause));
        QVERIFY(QFileInfo::exists(chemin));
    }

    // A folder of the instance that others may enter is refused before any lock is tried in it.
    void unDossierOuvertAuxAutresEstRefuse()
    {
        const QString dossier = m_verrous.filePath(QStringLiteral("ouvert"));
        QVERIFY(QDir().mkpath(dossier));
        QVERIFY(QFile::setPermissions(dossier, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                   | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        InstanceUnique instance(DossierExecution::verifier(dossier));
        verifierRefus(instance,
                      texteEchec("n'a pas pu être créé dans le dossier", dossier,
                                 QStringLiteral("Ce dossier est ouvert à d'autres utilisateurs "
                                                "(droits 755 au lieu de 700).")));
        QCOMPARE(QDir(dossier).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    void unVerrouLaisseParUnProcessusMortNeBloquePas()
    {
        QFile laisse(verrou("mort.lock"));
        QVERIFY(laisse.open(QIODevice::WriteOnly));
        // A process number that no running process has on this machine.
        laisse.write("2147483646\nvigipost\n" + QSysInfo::machineHostName().toUtf8() + "\n");
        laisse.close();
        InstanceUnique instance(verrou("mort.lock"));
        QVERIFY(instance.acquerir());
    }

    void laMainPasseALaDeuxiemeSeconde()
    {
        EnvironnementTest env;
        InstanceUnique instance(verrou("passage.lock"));
        frmIntro intro(env.services, instance);
        QVERIFY(intro.Form_Load());
        intro.show();
        QSignalSpy passage(&intro, &frmIntro::dechargee);
        intro.Timer1_Timer();
        QCOMPARE(passage.size(), 0);
        QVERIFY(intro.isVisible());
        intro.Timer1_Timer();
        QCOMPARE(passage.size(), 1);
        QVERIFY(!intro.isVisible());
    }
};

QTEST_MAIN(TestFrmIntro)
#include "tst_frmintro.moc"
