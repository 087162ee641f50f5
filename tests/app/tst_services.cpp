#include "tests/support/EnvironnementTest.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QWidget>
#include <memory>

class TestServices : public QObject
{
    Q_OBJECT

private:
    void creerFichier(const QString &chemin)
    {
        QFile fichier(chemin);
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        fichier.write("<html></html>");
    }

private Q_SLOTS:
    void cheminApplicationFinitParUnSeulSeparateur_data()
    {
        QTest::addColumn<QString>("dossier");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("sans separateur") << "/opt/vigipost" << "/opt/vigipost/";
        QTest::newRow("avec separateur") << "/opt/vigipost/" << "/opt/vigipost/";
        QTest::newRow("racine") << "/" << "/";
    }

    void cheminApplicationFinitParUnSeulSeparateur()
    {
        QFETCH(QString, dossier);
        QFETCH(QString, attendu);
        QCOMPARE(Services::CheminApplication(dossier), QDir::toNativeSeparators(attendu));
    }

    void adresseValide_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<bool>("valide");
        QTest::newRow("http") << "http://www.exemple.fr" << true;
        QTest::newRow("https avec chemin") << "https://webmail.exemple.fr/boite?x=1" << true;
        QTest::newRow("majuscules") << "HTTPS://WWW.EXEMPLE.FR" << true;
        QTest::newRow("mailto") << "mailto:jean.dupont@exemple.fr" << true;
        QTest::newRow("ftp") << "ftp://ftp.exemple.fr/pub" << true;
        QTest::newRow("sans schema") << "www.exemple.fr" << false;
        QTest::newRow("http sans hote") << "http://" << false;
        QTest::newRow("vide") << "" << false;
        QTest::newRow("blancs internes") << "http://www.exe mple.fr" << false;
        QTest::newRow("texte") << "pas une adresse" << false;
        QTest::newRow("schema seul") << "mailto:" << false;
    }

    void adresseValide()
    {
        QFETCH(QString, adresse);
        QFETCH(bool, valide);
        QCOMPARE(Services::AdresseValide(adresse), valide);
    }

    void fichierExiste()
    {
        EnvironnementTest env;
        const QString ordinaire = env.fichier("ordinaire.txt");
        const QString lectureSeule = env.fichier("lecture-seule.txt");
        const QString cache = env.fichier(".cache.txt");
        creerFichier(ordinaire);
        creerFichier(lectureSeule);
        QFile::setPermissions(lectureSeule, QFileDevice::ReadOwner);
        creerFichier(cache);
        QDir(env.dossier()).mkdir("dossier");

        QVERIFY(Services::FichierExiste(ordinaire));
        QVERIFY(Services::FichierExiste(lectureSeule));
        QVERIFY(!Services::FichierExiste(cache));
        QVERIFY(!Services::FichierExiste(env.fichier("dossier")));
        QVERIFY(!Services::FichierExiste(env.fichier("absent.txt")));
        QVERIFY(!Services::FichierExiste(QString()));
    }

    void ouvrirAdresseInternetOuvreLAdresseSansSesBlancs()
    {
        EnvironnementTest env;
        env.services.OuvrirAdresseInternet("  https://webmail.exemple.fr  ", nullptr);
        QCOMPARE(env.bureau.ouvertures, QList<QUrl>{QUrl("https://webmail.exemple.fr")});
        QVERIFY(env.dialogues.messages.isEmpty());
    }

    void ouvrirAdresseInternetRefuseUneAdresseIncorrecte()
    {
        EnvironnementTest env;
        env.services.OuvrirAdresseInternet("  www.exemple.fr ", nullptr);
        QVERIFY(env.bureau.ouvertures.isEmpty());
        QCOMPARE(env.dialogues.messages.size(), 1);
        QCOMPARE(env.dialogues.messages[0].texte, QString("L'adresse Internet [www.exemple.fr] ne semble pas correcte."));
        QCOMPARE(env.dialogues.messages[0].titre, QString("Vigipost"));
        QCOMPARE(env.dialogues.messages[0].icone, Dialogues::Icone::Information);
    }

    void ouvrirAdresseInternetSignaleLAbsenceDApplication_data()
    {
        QTest::addColumn<int>("resultat");
        QTest::addColumn<int>("messages");
        QTest::newRow("aucune application") << int(Bureau::Resultat::AucuneApplication) << 1;
        QTest::newRow("autre echec") << int(Bureau::Resultat::Echec) << 0;
        QTest::newRow("reussi") << int(Bureau::Resultat::Reussi) << 0;
    }

    void ouvrirAdresseInternetSignaleLAbsenceDApplication()
    {
        QFETCH(int, resultat);
        QFETCH(int, messages);
        EnvironnementTest env;
        env.bureau.resultatOuverture = Bureau::Resultat(resultat);
        env.services.OuvrirAdresseInternet("http://www.exemple.fr", nullptr);
        QCOMPARE(env.dialogues.messages.size(), messages);
        if (messages)
            QCOMPARE(env.dialogues.dernierTexte(),
                     QString("Aucune application ne permet de visiter le site Internet dont l'adresse est:\r\n"
                             "http://www.exemple.fr"));
    }

    // The desktop answers once the opener has ended: the program goes on meanwhile, and an answer
    // that comes after the asking window has closed is still told, over no window.
    void reponseTardiveDuBureau_data()
    {
        QTest::addColumn<bool>("fenetreFermee");
        QTest::newRow("fenêtre encore ouverte") << false;
        QTest::newRow("fenêtre fermée entre-temps") << true;
    }

    void reponseTardiveDuBureau()
    {
        QFETCH(bool, fenetreFermee);
        EnvironnementTest env;
        env.bureau.reponsesDifferees = true;
        auto fenetre = std::make_unique<QWidget>();
        env.services.OuvrirAvecLeBureau(QUrl("mailto:jean@exemple.fr"), fenetre.get(), "Aucune application.",
                                        "Titre");
        QCOMPARE(env.bureau.ouvertures, QList<QUrl>{QUrl("mailto:jean@exemple.fr")});
        QVERIFY(env.dialogues.messages.isEmpty());
        if (fenetreFermee)
            fenetre.reset();
        env.bureau.repondre(Bureau::Resultat::AucuneApplication);
        QCOMPARE(env.dialogues.messages.size(), 1);
        QCOMPARE(env.dialogues.dernierTexte(), QString("Aucune application."));
        QCOMPARE(env.dialogues.messages[0].titre, QString("Titre"));
        QCOMPARE(env.dialogues.messages[0].parent, fenetre.get());
    }

    void afficherAideOuvreLaPage()
    {
        EnvironnementTest env;
        creerFichier(env.fichier("aide.htm"));
        env.services.AfficherAide("aide.htm", nullptr);
        QCOMPARE(env.bureau.ouvertures, QList<QUrl>{QUrl::fromLocalFile(env.fichier("aide.htm"))});
        QVERIFY(env.dialogues.messages.isEmpty());
    }

    void afficherAideSignaleUnePageAbsente()
    {
        EnvironnementTest env;
        env.services.AfficherAide("aide.htm", nullptr);
        QVERIFY(env.bureau.ouvertures.isEmpty());
        QCOMPARE(env.dialogues.messages.size(), 1);
        QCOMPARE(env.dialogues.messages[0].icone, Dialogues::Icone::Critique);
        const QStringList lignes = env.dialogues.messages[0].texte.split("\r\n");
        QCOMPARE(lignes, (QStringList{"Fichier d'aide <aide.htm> introuvable.",
                                      "Assurez-vous que celui-ci doit se trouver dans le dossier:",
                                      env.dossier()}));
        QVERIFY(lignes[2].endsWith(QDir::separator()));
    }

    // Installed, the pages are the install's and a missing one is looked for there, while the
    // application folder, the one the program writes into, is the user's data folder.
    void installeLesPagesSontCellesDeLInstallation()
    {
        EnvironnementTest env(EnvironnementTest::Disposition::Installee);
        const QString page = env.dossiers.documents + QStringLiteral("/aide.htm");
        creerFichier(page);
        env.services.AfficherAide("aide.htm", nullptr);
        QCOMPARE(env.bureau.ouvertures, QList<QUrl>{QUrl::fromLocalFile(page)});
        QVERIFY(env.dialogues.messages.isEmpty());

        env.services.AfficherAide("comptes.htm", nullptr);
        QCOMPARE(env.dialogues.dernierTexte().split("\r\n").last(), env.dossiers.documents + QDir::separator());
        QCOMPARE(env.services.CheminApplication(), env.dossiers.donnees + QDir::separator());
        QCOMPARE(env.services.CheminProgramme(), env.dossiers.executable + QDir::separator());
    }

    void afficherAideSansApplicationPourLesPages()
    {
        EnvironnementTest env;
        creerFichier(env.fichier("comptes.htm"));
        env.bureau.resultatOuverture = Bureau::Resultat::AucuneApplication;
        env.services.AfficherAide("comptes.htm", nullptr);
        QCOMPARE(env.dialogues.dernierTexte(), QString("Aucune application associée avec ce type de fichier [HTM]."));
    }

    void lesPagesDAideSontLivreesAvecLeProgramme_data()
    {
        QTest::addColumn<QString>("page");
        for (const char *page : {"aide.htm", "comptes.htm", "messagerie.htm", "parametres.htm", "apropos.htm",
                                 "licence.htm", "informations.htm", "enregistrement.htm", "informations.txt"})
            QTest::newRow(page) << QString(page);
    }

    void lesPagesDAideSontLivreesAvecLeProgramme()
    {
        QFETCH(QString, page);
        QVERIFY(Services::FichierExiste(QStringLiteral(VIGIPOST_DOSSIER_PROGRAMME "/") + page));
    }
};

QTEST_MAIN(TestServices)
#include "tst_services.moc"
