#include "tests/support/ContexteOptions.h"

#include "ui/options/RechercheCompte.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

using namespace Options;

namespace {

const QString FichierLivre = QStringLiteral(VIGIPOST_DOSSIER_PROGRAMME "/fournisseurs.json");

// What the boxes that a search fills show.
struct Affiches
{
    QString protocole, serveur, port, securite, utilisateur;

    static Affiches de(const PageComptes &page)
    {
        return {page.cboProtocole->currentText(), page.txtComptes[PageComptes::Serveur]->text(),
                page.txtPort->text(), page.cboSecurite->currentText(),
                page.txtComptes[PageComptes::Utilisateur]->text()};
    }
    bool operator==(const Affiches &) const = default;
};

char *toString(const Affiches &reglages)
{
    return QTest::toString(QStringList{reglages.protocole, reglages.serveur, reglages.port, reglages.securite,
                                       reglages.utilisateur}
                               .join(QStringLiteral(" | ")));
}

// The user's own providers file, beside the account file of an installed program.
bool ecrireFichierUtilisateur(const Contexte &ctx, const QByteArray &texte)
{
    QFile utilisateur(ctx.env.fichier(QStringLiteral("fournisseurs.json")));
    return utilisateur.open(QIODevice::WriteOnly) && utilisateur.write(texte) == texte.size();
}

// Searches the address as the user does, and gives what the page said once it has said it.
QString resultatRecherche(const Contexte &ctx, const QString &adresse)
{
    PageComptes &page = ctx.comptes();
    const qsizetype avant = ctx.dialogues.messages.size();
    saisir(page.rechercheCompte->txtAdresse, adresse);
    QTest::mouseClick(page.rechercheCompte->cmdRechercher, Qt::LeftButton);
    if (!QTest::qWaitFor([&] { return ctx.dialogues.messages.size() > avant; }, 10000))
        return QString();
    return ctx.dialogues.dernierTexte();
}

// The program's providers file where the page looks for it.
bool installerFournisseurs(const Contexte &ctx)
{
    return QFile::copy(FichierLivre, QDir(ctx.env.dossiers.documents).filePath(QStringLiteral("fournisseurs.json")));
}

}

// The accounts page's search for an account's settings from its address: the boxes it fills,
// what it says, that it saves nothing, and that it can be cancelled.
class TestRechercheCompte : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    }

    // The boxes are filled and the page says where the settings came from; nothing is written,
    // by the button or by Enter in the address box.
    void reglagesTrouves_data()
    {
        QTest::addColumn<bool>("entree");
        QTest::newRow("bouton") << false;
        QTest::newRow("entree") << true;
    }

    void reglagesTrouves()
    {
        QFETCH(bool, entree);
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        QVERIFY(installerFournisseurs(ctx));
        PageComptes &page = ctx.comptes();
        const QString nom = page.txtComptes[PageComptes::Nom]->text();
        QVERIFY(!page.txtComptes[PageComptes::Passe]->text().isEmpty());
        const Ecrits avant = ctx.ecrits();
        saisir(page.rechercheCompte->txtAdresse, QStringLiteral(" prenom.nom@orange.fr "));
        if (entree)
            QTest::keyClick(page.rechercheCompte->txtAdresse, Qt::Key_Return);
        else
            QTest::mouseClick(page.rechercheCompte->cmdRechercher, Qt::LeftButton);
        QTRY_COMPARE(ctx.dialogues.messages.size(), 1);
        QCOMPARE(ctx.dialogues.dernierTexte(),
                 QStringLiteral("Réglages trouvés pour orange.fr (fournisseur connu) : IMAP, imap.orange.fr, port 993, "
                                "SSL/TLS."));
        QCOMPARE(ctx.dialogues.messages.last().icone, Dialogues::Icone::Information);
        QCOMPARE(Affiches::de(page), (Affiches{"IMAP", "imap.orange.fr", "993", "SSL/TLS", "prenom.nom@orange.fr"}));
        QCOMPARE(page.rechercheCompte->txtAdresse->text(), QStringLiteral("prenom.nom@orange.fr"));
        QCOMPARE(page.txtComptes[PageComptes::Nom]->text(), nom);
        // The account shown is a saved one: its password was never sent to the server found, so
        // its box is emptied as when the user types another server.
        QCOMPARE(page.txtComptes[PageComptes::Passe]->text(), QString());
        QVERIFY(!page.cmdTester->isEnabled());
        QCOMPARE(page.rechercheCompte->cmdRechercher->text(), QStringLiteral("&Rechercher les réglages"));
        // Enter served the search alone: the window stays open.
        QVERIFY(ctx.options->isVisible());
        VERIFIER_RIEN_ECRIT(ctx, avant);
    }

    // A malformed address: the page says so and the boxes stay as they were. Nothing found is
    // tst_recherchereseau's, on a network of its own.
    void champsInchanges_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("adresseSelectionnee");
        QTest::newRow("adresse incorrecte") << "jean@orange"
                                            << "L'adresse e-mail <jean@orange> est incorrecte. (ex: jean.dupont@exemple.fr)"
                                            << true;
        QTest::newRow("adresse vide") << ""
                                      << "Vous devez spécifier une adresse e-mail. (ex: jean.dupont@exemple.fr)" << true;
    }

    void champsInchanges()
    {
        QFETCH(QString, adresse);
        QFETCH(QString, message);
        QFETCH(bool, adresseSelectionnee);
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        QVERIFY(installerFournisseurs(ctx));
        PageComptes &page = ctx.comptes();
        const Affiches affiches = Affiches::de(page);
        const Ecrits avant = ctx.ecrits();
        QCOMPARE(resultatRecherche(ctx, adresse), message);
        QCOMPARE(ctx.dialogues.messages.size(), 1);
        QCOMPARE(Affiches::de(page), affiches);
        QCOMPARE(page.rechercheCompte->cmdRechercher->text(), QStringLiteral("&Rechercher les réglages"));
        if (adresseSelectionnee)
            QCOMPARE(ctx.focus(), page.rechercheCompte->txtAdresse);
        VERIFIER_RIEN_ECRIT(ctx, avant);
    }

    // A provider that takes no password: the boxes are filled and the page set to sign in by
    // authorization at that provider, with nothing written yet; a provider without authorization
    // settings leaves the boxes alone and only says so.
    void autorisationRequise_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<bool>("avecReglages");
        QTest::addColumn<QString>("message");
        QTest::newRow("Outlook.com") << "jean@hotmail.fr" << true
                                     << "Outlook.com n'accepte plus les mots de passe : le compte se connectera par "
                                        "autorisation. Appuyez sur « Se connecter… » pour autoriser Vigipost dans "
                                        "votre navigateur.";
        QTest::newRow("sans réglages d'autorisation")
            << "jean@ferme.exemple" << false
            << "Ce fournisseur n'accepte plus les mots de passe : utilisez la connexion par autorisation.";
    }

    void autorisationRequise()
    {
        QFETCH(QString, adresse);
        QFETCH(bool, avecReglages);
        QFETCH(QString, message);
        Contexte ctx(comptesFixture(), reglagesPremierDemarrage(), nullptr, nullptr,
                     EnvironnementTest::Disposition::Installee);
        QVERIFY(ctx.ouvrir());
        QVERIFY(installerFournisseurs(ctx));
        QVERIFY(ecrireFichierUtilisateur(ctx, R"({"fournisseurs": [{"id": "ferme", "nom": "Fermé", "domaines": ["ferme.exemple"],
            "oauth2_seulement": true,
            "imap": {"serveur": "imap.ferme.exemple", "port": 993, "securite": "SSL", "utilisateur": "%EMAILADDRESS%"}}]})"));
        PageComptes &page = ctx.comptes();
        const Affiches affiches = Affiches::de(page);
        const Ecrits avant = ctx.ecrits();
        QCOMPARE(resultatRecherche(ctx, adresse), message);
        QCOMPARE(ctx.dialogues.messages.size(), 1);
        if (avecReglages) {
            QCOMPARE(Affiches::de(page),
                     (Affiches{"IMAP", "outlook.office365.com", "993", "SSL/TLS", "jean@hotmail.fr"}));
            QCOMPARE(page.txtComptes[PageComptes::Passe]->text(), QString());
            QVERIFY(!page.txtComptes[PageComptes::Passe]->isEnabled());
            QVERIFY(page.cmdConnecter->isEnabled());
            QCOMPARE(page.lblAutorisation->text(), QStringLiteral("Connexion par autorisation chez Outlook.com."));
        } else {
            QCOMPARE(ctx.dialogues.messages.last().icone, Dialogues::Icone::Avertissement);
            QCOMPARE(Affiches::de(page), affiches);
            QVERIFY(!page.cmdConnecter->isEnabled());
        }
        VERIFIER_RIEN_ECRIT(ctx, avant);

        // Another search that finds a password provider brings the password back.
        QVERIFY(!resultatRecherche(ctx, QStringLiteral("jean@orange.fr")).isEmpty());
        QVERIFY(page.txtComptes[PageComptes::Passe]->isEnabled());
        QVERIFY(!page.cmdConnecter->isEnabled());
        QCOMPARE(page.lblAutorisation->text(), QString());
    }

    // While the search runs, its button cancels it: nothing is filled or said afterwards, and a
    // new search can start.
    void annulation()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        QVERIFY(installerFournisseurs(ctx));
        PageComptes &page = ctx.comptes();
        const Affiches affiches = Affiches::de(page);
        saisir(page.rechercheCompte->txtAdresse, QStringLiteral("jean@free.fr"));
        QTest::mouseClick(page.rechercheCompte->cmdRechercher, Qt::LeftButton);
        QVERIFY(page.rechercheCompte->enCours());
        QCOMPARE(page.rechercheCompte->cmdRechercher->text(), QStringLiteral("Annu&ler la recherche"));
        // Enter while it runs starts nothing more.
        QTest::keyClick(page.rechercheCompte->txtAdresse, Qt::Key_Return);
        QVERIFY(page.rechercheCompte->enCours());
        QTest::mouseClick(page.rechercheCompte->cmdRechercher, Qt::LeftButton);
        QVERIFY(!page.rechercheCompte->enCours());
        QCOMPARE(page.rechercheCompte->cmdRechercher->text(), QStringLiteral("&Rechercher les réglages"));
        QTest::qWait(0);
        QCoreApplication::processEvents();
        QCOMPARE(ctx.dialogues.messages.size(), 0);
        QCOMPARE(Affiches::de(page), affiches);

        QTest::mouseClick(page.rechercheCompte->cmdRechercher, Qt::LeftButton);
        QTRY_COMPARE(ctx.dialogues.messages.size(), 1);
        QCOMPARE(Affiches::de(page), (Affiches{"IMAP", "imap.free.fr", "993", "SSL/TLS", "jean"}));
    }

    // Installed, the shipped file is read from the install and the user's own from his data
    // folder, beside the account file.
    void fichierDeLUtilisateur()
    {
        Contexte ctx(comptesFixture(), reglagesPremierDemarrage(), nullptr, nullptr,
                     EnvironnementTest::Disposition::Installee);
        QVERIFY(ctx.ouvrir());
        QVERIFY(installerFournisseurs(ctx));
        QVERIFY(ecrireFichierUtilisateur(ctx, R"({"fournisseurs": [{"id": "maison", "nom": "Maison", "domaines": ["maison.exemple"],
            "pop3": {"serveur": "pop.maison.exemple", "port": 110, "securite": "STARTTLS", "utilisateur": "%EMAILLOCALPART%"}}]})"));
        PageComptes &page = ctx.comptes();
        for (const QString &adresse : {QStringLiteral("jean@maison.exemple"), QStringLiteral("jean@orange.fr")}) {
            saisir(page.rechercheCompte->txtAdresse, adresse);
            QTest::keyClick(page.rechercheCompte->txtAdresse, Qt::Key_Return);
            QTRY_VERIFY(!page.rechercheCompte->enCours());
        }
        QCOMPARE(ctx.dialogues.messages.size(), 2);
        QCOMPARE(ctx.dialogues.messages.first().texte,
                 QStringLiteral("Réglages trouvés pour maison.exemple (fournisseur connu) : POP3, pop.maison.exemple, "
                                "port 110, STARTTLS."));
        QCOMPARE(Affiches::de(page), (Affiches{"IMAP", "imap.orange.fr", "993", "SSL/TLS", "jean@orange.fr"}));
    }

    // The row found room on the page: it overlaps no other control, lies inside the page, and
    // its button's caption is whole.
    void disposition()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        const RechercheCompte &recherche = *page.rechercheCompte;
        QList<QWidget *> rangee = {recherche.txtAdresse, recherche.cmdRechercher};
        QList<QWidget *> autres;
        for (QWidget *enfant : page.findChildren<QWidget *>(Qt::FindDirectChildrenOnly)) {
            const auto *libelle = qobject_cast<QLabel *>(enfant);
            if (libelle && libelle->buddy() == recherche.txtAdresse)
                rangee.append(enfant);
            else if (enfant->isVisible() && !rangee.contains(enfant))
                autres.append(enfant);
        }
        QCOMPARE(rangee.size(), 3);
        for (const QWidget *controle : std::as_const(rangee)) {
            QVERIFY(controle->isVisible());
            QVERIFY(page.rect().contains(controle->geometry()));
            for (const QWidget *autre : std::as_const(autres))
                QVERIFY2(!controle->geometry().intersects(autre->geometry()),
                         qPrintable(QStringLiteral("%1 / %2 %3")
                                        .arg(controle->accessibleName(), autre->metaObject()->className(),
                                             autre->accessibleName())));
        }
        QVERIFY(recherche.cmdRechercher->sizeHint().width() <= recherche.cmdRechercher->width());
        if (!qEnvironmentVariableIsEmpty("VIGIPOST_CAPTURE"))
            page.grab().save(qEnvironmentVariable("VIGIPOST_CAPTURE"));
    }
};

QTEST_MAIN(TestRechercheCompte)
#include "tst_recherchecompte.moc"
