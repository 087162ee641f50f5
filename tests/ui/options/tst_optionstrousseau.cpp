#include "tests/support/ContexteOptions.h"
#include "tests/support/ServeurPop3Scripte.h"

#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>

using namespace Options;

// The options window with the passwords in the desktop's keyring: the parameters page's box that
// moves them, and the accounts page that stores, shows, tests and removes them there.
class TestOptionsTrousseau : public QObject
{
    Q_OBJECT

    static QString cle(const char *nom, const char *serveur, const char *utilisateur)
    {
        return QString::fromUtf8(nom) + "|" + serveur + "|" + utilisateur;
    }

    // The fixture's three accounts in the keyring, their passwords gone from the file.
    static QByteArray comptesDansLeTrousseau(Contexte &ctx)
    {
        ctx.env.trousseau.entrees = {{cle("Perso", "pop.perso.exemple.fr", "jean.dupont"), "secret"},
                                     {cle("Travail", "pop.travail.exemple.fr", "jdupont"), "motdepasse"},
                                     {cle("Club", "pop.club.exemple.fr", "jd"), "club"}};
        QByteArray comptes = comptesFixture();
        for (const QByteArray &passe : {QByteArray("secret"), QByteArray("motdepasse"), QByteArray("club")})
            comptes.replace("passe=" + passe + "\r\n", "passe=\r\n");
        return comptes;
    }

    // Validating with "Tous les comptes" marks every account to be checked.
    static QByteArray valide(QByteArray comptes)
    {
        return comptes.replace("verification=NON", "verification=OUI");
    }

    static QMap<QString, QString> avecTrousseau()
    {
        QMap<QString, QString> reglages = reglagesPremierDemarrage();
        reglages[QStringLiteral("trousseau")] = QStringLiteral("1");
        return reglages;
    }

    static void cliquer(QWidget *controle)
    {
        QTest::mouseClick(controle, Qt::LeftButton, {}, QPoint(8, controle->height() / 2));
    }

    // Ticks or clears the keyring box, then validates the page.
    static void basculerEtValider(PageParametres &page)
    {
        cliquer(page.chkTrousseau);
        QTest::mouseClick(page.cmdValiderParametres, Qt::LeftButton);
    }

    static void afficherParametres(Contexte &ctx)
    {
        ctx.options->imgOptions[frmOptions::Parametres]->clic();
    }

    static void remplir(PageComptes &page, const QStringList &champs)
    {
        for (int champ = 0; champ < champs.size(); ++champ)
            saisir(page.txtComptes[champ], champs[champ]);
    }

    static void choisir(QComboBox *liste, const QString &texte)
    {
        liste->setCurrentIndex(liste->findText(texte));
    }

private Q_SLOTS:
    void caseDuTrousseau_data()
    {
        QTest::addColumn<QString>("panne");
        QTest::addColumn<bool>("utilisable");
        QTest::addColumn<QString>("infobulle");

        QTest::newRow("un trousseau répond")
            << QString() << true
            << "Garder les mots de passe des comptes dans le trousseau du bureau plutôt que dans le fichier des comptes";
        QTest::newRow("aucun trousseau") << "aucun service de secrets" << false
                                         << "Aucun trousseau du bureau ne répond (aucun service de secrets).";
    }

    void caseDuTrousseau()
    {
        QFETCH(QString, panne);
        QFETCH(bool, utilisable);
        QFETCH(QString, infobulle);

        Contexte ctx;
        ctx.env.trousseau.panne = panne;
        QVERIFY(ctx.ouvrir());
        QCheckBox *boite = ctx.parametres().chkTrousseau;
        QCOMPARE(boite->text(), QStringLiteral("Conserver les mots de passe dans le trousseau du bureau"));
        QVERIFY(!boite->isChecked());
        QTRY_COMPARE(boite->toolTip(), infobulle);
        QCOMPARE(boite->isEnabled(), utilisable);
        // Asking leaves nothing behind.
        QVERIFY(ctx.env.trousseau.entrees.isEmpty());
    }

    // With it off, validating changes nothing of the passwords: the keyring is only asked whether
    // it is there.
    void sansLeTrousseauRienNeChange()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        afficherParametres(ctx);
        QTRY_VERIFY(ctx.parametres().chkTrousseau->isEnabled());
        QTest::mouseClick(ctx.parametres().cmdValiderParametres, Qt::LeftButton);

        QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Les paramètres ont été enregistrés."));
        QCOMPARE(ctx.env.lireComptes(), valide(comptesFixture()));
        QCOMPARE(ctx.env.reglages.lire(QStringLiteral("trousseau")), QStringLiteral("0"));
        QCOMPARE(ctx.env.trousseau.journal, QStringList({"lire sonde"}));
    }

    void allerEtRetourParLaCase()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        afficherParametres(ctx);
        PageParametres &page = ctx.parametres();
        QTRY_VERIFY(page.chkTrousseau->isEnabled());

        basculerEtValider(page);
        QTRY_COMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Les paramètres ont été enregistrés."));
        Contexte temoin;
        QCOMPARE(ctx.env.lireComptes(), valide(comptesDansLeTrousseau(temoin)));
        QCOMPARE(ctx.env.trousseau.entrees, temoin.env.trousseau.entrees);
        QCOMPARE(ctx.env.reglages.lire(QStringLiteral("trousseau")), QStringLiteral("1"));
        QVERIFY(page.chkTrousseau->isChecked());
        QVERIFY(page.cmdValiderParametres->isEnabled());

        basculerEtValider(page);
        QTRY_COMPARE(ctx.env.dialogues.messages.size(), 2);
        QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Les paramètres ont été enregistrés."));
        QCOMPARE(ctx.env.lireComptes(), valide(comptesFixture()));
        QVERIFY(ctx.env.trousseau.entrees.isEmpty());
        QCOMPARE(ctx.env.reglages.lire(QStringLiteral("trousseau")), QStringLiteral("0"));
    }

    void echecsDuDeplacement_data()
    {
        QTest::addColumn<QString>("panne");
        QTest::addColumn<bool>("coche");
        QTest::addColumn<QString>("message");

        const QString entete = QStringLiteral("Les paramètres n'ont pas tous pu être enregistrés.\r\n");
        QTest::newRow("une écriture refusée")
            << "Travail" << true
            << entete + "Le mot de passe du compte <Travail> n'a pas pu être placé dans le trousseau (écriture "
                        "refusée) : il reste dans le fichier des comptes.";
        QTest::newRow("le trousseau se verrouille")
            << "verrou" << false
            << entete + "Le mot de passe du compte <Perso> n'a pas pu être placé dans le trousseau (verrou) : il "
                        "reste dans le fichier des comptes.\r\n"
                        "Le mot de passe du compte <Travail> n'a pas pu être placé dans le trousseau (verrou) : il "
                        "reste dans le fichier des comptes.\r\n"
                        "Le mot de passe du compte <Club> n'a pas pu être placé dans le trousseau (verrou) : il "
                        "reste dans le fichier des comptes.";
    }

    // The page says which accounts stayed in the file, and the box shows where the passwords are.
    void echecsDuDeplacement()
    {
        QFETCH(QString, panne);
        QFETCH(bool, coche);
        QFETCH(QString, message);

        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        afficherParametres(ctx);
        PageParametres &page = ctx.parametres();
        QTRY_VERIFY(page.chkTrousseau->isEnabled());
        if (panne == QLatin1String("Travail"))
            ctx.env.trousseau.ecrituresRefusees.insert(cle("Travail", "pop.travail.exemple.fr", "jdupont"));
        else
            ctx.env.trousseau.panne = panne;

        basculerEtValider(page);

        QTRY_COMPARE(ctx.env.dialogues.messages.size(), 1);
        QCOMPARE(ctx.env.dialogues.dernierTexte(), message);
        QCOMPARE(ctx.env.dialogues.messages.last().icone, Dialogues::Icone::Critique);
        QCOMPARE(page.chkTrousseau->isChecked(), coche);
        QCOMPARE(ctx.env.comptes.LireIni(QStringLiteral("Travail"), QStringLiteral("passe")),
                 QStringLiteral("motdepasse"));
    }

    // The settings store lost the setting while the keyring kept Perso's password: turning the
    // keyring on keeps it, and the page says so.
    void entreeDuTrousseauGardee()
    {
        QByteArray comptes = comptesFixture();
        comptes.replace("passe=secret\r\n", "passe=\r\n");
        Contexte ctx(comptes);
        ctx.env.trousseau.entrees = {{cle("Perso", "pop.perso.exemple.fr", "jean.dupont"), "secret"}};
        QVERIFY(ctx.ouvrir());
        afficherParametres(ctx);
        PageParametres &page = ctx.parametres();
        QTRY_VERIFY(page.chkTrousseau->isEnabled());

        basculerEtValider(page);

        QTRY_COMPARE(ctx.env.dialogues.messages.size(), 1);
        QCOMPARE(ctx.env.dialogues.dernierTexte(),
                 QStringLiteral("Les paramètres ont été enregistrés.\r\nLe compte <Perso> n'a pas de mot de passe "
                                "dans le fichier des comptes : celui que le trousseau garde pour lui est conservé."));
        QCOMPARE(ctx.env.dialogues.messages.last().icone, Dialogues::Icone::Information);
        // Every password is in the keyring, Perso's the one it already held.
        Contexte temoin;
        comptesDansLeTrousseau(temoin);
        QCOMPARE(ctx.env.trousseau.entrees, temoin.env.trousseau.entrees);
        QCOMPARE(ctx.env.reglages.lire(QStringLiteral("trousseau")), QStringLiteral("1"));
    }

    void motDePasseAfficheDepuisLeTrousseau()
    {
        Contexte preparation;
        Contexte ctx(comptesDansLeTrousseau(preparation), avecTrousseau());
        ctx.env.trousseau.entrees = preparation.env.trousseau.entrees;
        QVERIFY(ctx.ouvrir());
        QLineEdit *passe = ctx.comptes().txtComptes[PageComptes::Passe];
        QTRY_COMPARE(passe->text(), QStringLiteral("secret"));
        QCOMPARE(passe->displayText(), QString(6, QLatin1Char('*')));
    }

    void ajoutDansLeTrousseau()
    {
        Contexte ctx(comptesFixture(), avecTrousseau());
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        page.selectionner(-1);
        remplir(page, {"Maison", "pop.maison.exemple.fr", "jean@exemple.fr", " mot de passe", ""});
        choisir(page.cboSecurite, "SSL/TLS");
        QTest::mouseClick(page.cmdComptes[PageComptes::Ajouter], Qt::LeftButton);

        QTRY_COMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <Maison> a été ajouté."));
        QCOMPARE(ctx.env.trousseau.entrees.value(cle("Maison", "pop.maison.exemple.fr", "jean@exemple.fr")),
                 QStringLiteral(" mot de passe"));
        QVERIFY(ctx.env.lireComptes().endsWith("[Maison]\r\nserveur=pop.maison.exemple.fr\r\nutilisateur=jean@exemple.fr"
                                               "\r\npasse=\r\nurl=\r\nverification=OUI\r\nsecurite=SSL\r\nport=995\r\n"
                                               "empreinte=\r\nprotocole=POP3\r\n"));
    }

    void ajoutRefuseParLeTrousseau()
    {
        Contexte ctx(comptesFixture(), avecTrousseau());
        ctx.env.trousseau.ecrituresRefusees.insert(cle("Maison", "pop.maison.exemple.fr", "jean"));
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        page.selectionner(-1);
        remplir(page, {"Maison", "pop.maison.exemple.fr", "jean", "secret", ""});
        choisir(page.cboSecurite, "SSL/TLS");
        const Ecrits avant = ctx.ecrits();
        QTest::mouseClick(page.cmdComptes[PageComptes::Ajouter], Qt::LeftButton);

        QTRY_COMPARE(ctx.env.dialogues.messages.size(), 1);
        QCOMPARE(ctx.env.dialogues.dernierTexte(),
                 QStringLiteral("Impossible d'ajouter le compte <Maison>.\r\nLe trousseau du bureau n'a pas pu garder "
                                "son mot de passe (écriture refusée)."));
        QCOMPARE(page.nomsComptes(), QStringList({"Perso", "Travail", "Club"}));
        QVERIFY(page.isEnabled());
        VERIFIER_RIEN_ECRIT(ctx, avant);
    }

    // Another server: the box no longer shows the keyring's password; typed again, it moves to
    // the new key, and the old entry goes.
    void modificationDeplaceLEntree()
    {
        Contexte preparation;
        Contexte ctx(comptesDansLeTrousseau(preparation), avecTrousseau());
        ctx.env.trousseau.entrees = preparation.env.trousseau.entrees;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        QTRY_COMPARE(page.txtComptes[PageComptes::Passe]->text(), QStringLiteral("secret"));
        saisir(page.txtComptes[PageComptes::Serveur], "pop.nouveau.exemple.fr");
        QCOMPARE(page.txtComptes[PageComptes::Passe]->text(), QString());
        QVERIFY(!page.cmdTester->isEnabled());
        saisir(page.txtComptes[PageComptes::Passe], "secret");
        choisir(page.cboSecurite, "SSL/TLS");
        QTest::mouseClick(page.cmdComptes[PageComptes::Modifier], Qt::LeftButton);

        QTRY_COMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <Perso> a été modifié."));
        QTRY_VERIFY(!ctx.env.trousseau.entrees.contains(cle("Perso", "pop.perso.exemple.fr", "jean.dupont")));
        QCOMPARE(ctx.env.trousseau.entrees.value(cle("Perso", "pop.nouveau.exemple.fr", "jean.dupont")),
                 QStringLiteral("secret"));
        QCOMPARE(ctx.env.comptes.LireIni(QStringLiteral("Perso"), QStringLiteral("passe")), QString());
        QCOMPARE(ctx.env.trousseau.entrees.size(), 3);
    }

    // The keyring answers only once the server was changed: its password never fills the box.
    void serveurChangeAvantLaReponseDuTrousseau()
    {
        Contexte preparation;
        Contexte ctx(comptesDansLeTrousseau(preparation), avecTrousseau());
        ctx.env.trousseau.entrees = preparation.env.trousseau.entrees;
        ctx.env.trousseau.reponsesDifferees = true;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        QCOMPARE(page.txtComptes[PageComptes::Nom]->text(), QStringLiteral("Perso"));

        saisir(page.txtComptes[PageComptes::Serveur], "127.0.0.1");
        while (ctx.env.trousseau.repondre()) {
        }

        QCOMPARE(page.txtComptes[PageComptes::Passe]->text(), QString());
        QVERIFY(!page.cmdTester->isEnabled());
    }

    void suppressionEffaceLEntree()
    {
        Contexte preparation;
        Contexte ctx(comptesDansLeTrousseau(preparation), avecTrousseau());
        ctx.env.trousseau.entrees = preparation.env.trousseau.entrees;
        ctx.env.dialogues.reponses.enqueue(true);
        QVERIFY(ctx.ouvrir());
        QTest::mouseClick(ctx.comptes().cmdComptes[PageComptes::Supprimer], Qt::LeftButton);

        QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <Perso> a été supprimé."));
        QTRY_VERIFY(!ctx.env.trousseau.entrees.contains(cle("Perso", "pop.perso.exemple.fr", "jean.dupont")));
        QCOMPARE(ctx.env.trousseau.entrees.size(), 2);
    }

    void testerDemandeAuTrousseau_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("panne");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("connexions");
        QTest::addColumn<QStringList>("questions");

        const QStringList lecture = {QStringLiteral("lire Local|127.0.0.1|jean")};
        QTest::newRow("il répond") << "Local" << QString() << "Le compte <Local> répond : 2 messages reçus." << 1
                                   << lecture;
        QTest::newRow("il se verrouille")
            << "Local" << "verrou" << "Le compte <Local> ne répond pas correctement :\r\nERREUR: trousseau inaccessible"
            << 0 << lecture;
        // Under another name the keyring has no entry: the password shown is the one tested.
        QTest::newRow("sous un autre nom") << "Autre" << "verrou" << "Le compte <Autre> répond : 2 messages reçus." << 1
                                           << QStringList();
    }

    // The test asks the keyring for the stored password when it runs; a keyring that fails then
    // lets nothing reach the server.
    void testerDemandeAuTrousseau()
    {
        QFETCH(QString, nom);
        QFETCH(QString, panne);
        QFETCH(QString, message);
        QFETCH(int, connexions);
        QFETCH(QStringList, questions);

        ServeurPop3Scripte serveur(
            {"S: +OK pret\nC: USER jean\nS: +OK\nC: PASS secret local\nS: +OK\nC: STAT\nS: +OK 2 1200"});
        const QByteArray compte = "[Local]\r\nserveur=127.0.0.1\r\nutilisateur=jean\r\npasse=\r\nurl=\r\n"
                                  "verification=OUI\r\nsecurite=AUCUNE\r\nport="
                                  + QByteArray::number(serveur.port()) + "\r\n";
        Contexte ctx(";Vigipost\r\n\r\n" + compte, avecTrousseau());
        ctx.env.trousseau.entrees = {{cle("Local", "127.0.0.1", "jean"), "secret local"}};
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        QTRY_COMPARE(page.txtComptes[PageComptes::Passe]->text(), QStringLiteral("secret local"));
        saisir(page.txtComptes[PageComptes::Nom], nom);
        ctx.env.trousseau.panne = panne;
        ctx.env.trousseau.journal.clear();
        QTest::mouseClick(page.cmdTester, Qt::LeftButton);

        QTRY_COMPARE(ctx.env.dialogues.messages.size(), 1);
        QCOMPARE(ctx.env.dialogues.dernierTexte(), message);
        QCOMPARE(ctx.env.trousseau.journal, questions);
        QCOMPARE(serveur.nombreConnexions(), connexions);
    }
};

QTEST_MAIN(TestOptionsTrousseau)
#include "tst_optionstrousseau.moc"
