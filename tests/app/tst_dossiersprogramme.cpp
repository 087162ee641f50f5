#include "plateforme/DossiersProgramme.h"
#include "plateforme/Services.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QTemporaryDir>
#include <QTest>

namespace {

constexpr QFile::Permissions AutresQueLeProprietaire = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup
                                                       | QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;

}

class TestDossiersProgramme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A writable executable folder (a build folder, an unpacked archive) keeps everything beside
    // the executable, and the user's data folder is left alone.
    void portableQuandLeDossierEstInscriptible()
    {
        QTemporaryDir temporaire;
        const QString programme = temporaire.filePath(QStringLiteral("programme"));
        QVERIFY(QDir().mkpath(programme));
        const QString donnees = temporaire.filePath(QStringLiteral("donnees"));

        const DossiersProgramme dossiers = DossiersProgramme::choisir(programme, donnees);
        QCOMPARE(dossiers.executable, programme);
        QCOMPARE(dossiers.documents, programme);
        QCOMPARE(dossiers.module, programme);
        QCOMPARE(dossiers.donnees, programme);
        QVERIFY(!QFile::exists(donnees));
    }

    // Which providers file is the program's and which is the user's: one file beside a portable
    // executable (read once), two apart once installed, the user's never inside the install.
    void lesFichiersDesFournisseurs_data()
    {
        QTest::addColumn<bool>("installe");
        QTest::addColumn<QString>("livre");
        QTest::addColumn<QString>("utilisateur");
        QTest::newRow("portable") << false << "programme/fournisseurs.json" << "programme/fournisseurs.json";
        QTest::newRow("installe") << true << "usr/share/vigipost/fournisseurs.json"
                                  << "maison/.local/share/vigipost/fournisseurs.json";
    }

    void lesFichiersDesFournisseurs()
    {
        QFETCH(bool, installe);
        QFETCH(QString, livre);
        QFETCH(QString, utilisateur);
        QTemporaryDir temporaire;
        const QString donneesUtilisateur = temporaire.filePath(QStringLiteral("maison/.local/share"));
        const DossiersProgramme dossiers =
            installe ? DossiersProgramme::installe(temporaire.filePath(QStringLiteral("usr/bin")), donneesUtilisateur)
                     : DossiersProgramme::portable(temporaire.filePath(QStringLiteral("programme")));
        QCOMPARE(dossiers.fournisseursLivres(), temporaire.filePath(livre));
        QCOMPARE(dossiers.fournisseursUtilisateur(), temporaire.filePath(utilisateur));
    }

    // The bin folder of an install writes nothing into the install even when its account may:
    // the super-user, or a prefix in the user's home.
    void installeQuandLeDossierEstLeBinDUneInstallation()
    {
        QTemporaryDir temporaire;
        const QString bin = temporaire.filePath(QStringLiteral("prefixe/bin"));
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(QDir().mkpath(temporaire.filePath(QStringLiteral("prefixe/share/vigipost"))));

        const DossiersProgramme dossiers =
            DossiersProgramme::choisir(bin, temporaire.filePath(QStringLiteral("donnees")));
        QCOMPARE(dossiers.documents, temporaire.filePath(QStringLiteral("prefixe/share/vigipost")));
        QCOMPARE(dossiers.donnees, temporaire.filePath(QStringLiteral("donnees/vigipost")));
    }

    void installeQuandLeDossierEstEnLectureSeule()
    {
        QTemporaryDir temporaire;
        const QString bin = temporaire.filePath(QStringLiteral("usr/bin"));
        QVERIFY(QDir().mkpath(bin));
        QFile::setPermissions(bin, QFile::ReadOwner | QFile::ExeOwner);
        QFile essai(bin + QStringLiteral("/essai"));
        if (essai.open(QIODevice::WriteOnly)) {
            QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QSKIP("Ce compte écrit aussi dans un dossier en lecture seule (super-utilisateur) : "
                  "le test d'installation le vérifie sous un autre compte.");
        }
        const DossiersProgramme dossiers =
            DossiersProgramme::choisir(bin, temporaire.filePath(QStringLiteral("donnees")));
        QFile::setPermissions(bin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(dossiers.donnees, temporaire.filePath(QStringLiteral("donnees/vigipost")));
    }

    // The install's shared folders, seen from its bin folder, and a data folder of the user's
    // made with its missing parents and closed to everyone else.
    void installeLitLInstallationEtEcritChezLUtilisateur()
    {
        QTemporaryDir temporaire;
        const QString donneesUtilisateur = temporaire.filePath(QStringLiteral("maison/.local/share"));

        const DossiersProgramme dossiers =
            DossiersProgramme::installe(temporaire.filePath(QStringLiteral("usr/bin")), donneesUtilisateur);
        QCOMPARE(dossiers.executable, temporaire.filePath(QStringLiteral("usr/bin")));
        QCOMPARE(dossiers.documents, temporaire.filePath(QStringLiteral("usr/share/vigipost")));
        QCOMPARE(dossiers.module, temporaire.filePath(QStringLiteral("usr/lib/vigipost")));
        QCOMPARE(dossiers.donnees, donneesUtilisateur + QStringLiteral("/vigipost"));
        QVERIFY(QFileInfo(dossiers.donnees).isDir());
        const QFile::Permissions droits = QFile::permissions(dossiers.donnees);
        QVERIFY(droits.testFlags(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        QVERIFY(!(droits & AutresQueLeProprietaire));
    }

    // Run by the install test, by an account that cannot write the installed prefix: the
    // program's own choice from the installed bin folder, and the files it then finds.
    void installationReelle()
    {
        const QString installation = qEnvironmentVariable("VIGIPOST_INSTALLATION");
        if (installation.isEmpty())
            QSKIP("Lancé par le test d'installation, sur un préfixe installé.");
        QTemporaryDir temporaire;
        const DossiersProgramme dossiers =
            DossiersProgramme::choisir(installation + QStringLiteral("/bin"), temporaire.path());
        QCOMPARE(dossiers.donnees, temporaire.filePath(QStringLiteral("vigipost")));

        // The pages that the program opens by name, and the text of the registration window.
        for (const char *fichier : {"aide.htm", "comptes.htm", "messagerie.htm", "parametres.htm", "apropos.htm",
                                    "licence.htm", "informations.htm", "enregistrement.htm", "informations.txt"})
            QVERIFY2(Services::FichierExiste(QDir(dossiers.documents).filePath(QString::fromLatin1(fichier))), fichier);
        QCOMPARE(dossiers.documents, installation + QStringLiteral("/share/vigipost"));
        QVERIFY(Services::FichierExiste(dossiers.fournisseursLivres()));
        QLibrary module(dossiers.module + QStringLiteral("/vigipost_son"));
        QVERIFY2(module.load(), qPrintable(module.errorString()));
    }
};

QTEST_GUILESS_MAIN(TestDossiersProgramme)
#include "tst_dossiersprogramme.moc"
