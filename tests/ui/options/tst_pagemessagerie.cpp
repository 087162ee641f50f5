/*
 * Qt Test cases for the options page that records a mail program's name, path and command line.
 * Each test builds a Contexte from an accounts fixture and a settings map, opens the window, types
 * into the page's three line edits, then clicks Valider or Parcourir. It then checks the dialogs
 * recorded in ctx.env.dialogues, the focus and selection, the stored settings and the window's
 * launch labels. Answers and chosen files are queued on ctx.env.dialogues before the click, and
 * ctx.ecrits() is snapshotted beforehand so VERIFIER_RIEN_ECRIT can show that a refused or
 * abandoned action wrote nothing.
 */
#include "tests/support/ContexteOptions.h"

#include "ui/options/SystemeOptions.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPushButton>

using namespace Options;

namespace {

// Appended after "\r\n" only to the two empty-field refusals; the missing-file refusals are
// expected without it.
const QString Conseil = QStringLiteral(
    "Si vous désirez enlever le programme de messagerie, supprimez toutes les données dans les zones de "
    "texte et appuyez sur le bouton Valider.");

// Creates an empty file at chemin so that the page's existence check finds a real file. The QFile
// closes it when it goes out of scope.
void creerFichier(const QString &chemin)
{
    QFile fichier(chemin);
    QVERIFY(fichier.open(QIODevice::WriteOnly));
}

// Returns the space-separated patterns between the first '(' and the first ')'. For example, "Tous
// les fichiers (*)" gives debut just past '(', then mid yields "*" and the result is ["*"].
QStringList motifsDuFiltre(const QString &filtre)
{
    const qsizetype debut = filtre.indexOf(QLatin1Char('(')) + 1;
    return filtre.mid(debut, filtre.indexOf(QLatin1Char(')')) - debut).split(QLatin1Char(' '));
}

}

// Drives PageMessagerie through its widgets and the recorded dialogs rather than calling its
// methods directly.
class TestPageMessagerie : public QObject
{
    Q_OBJECT

private:
    // First-run settings plus an already configured program, so the page opens filled in and a
    // refused change can be seen to leave "Démarrer Courrier..." in place.
    static QMap<QString, QString> avecCourrier()
    {
        QMap<QString, QString> reglages = reglagesPremierDemarrage();
        reglages["nom messagerie"] = "Courrier";
        reglages["chemin messagerie"] = "/usr/bin/courrier";
        reglages["ligne commande messagerie"] = "-compose";
        return reglages;
    }

    // Text of the lblMessagerie label, which the tests expect to read "<- " followed by the
    // window's launch label.
    static QString libelle(const Contexte &ctx)
    {
        return ctx.fenetre->findChild<QLabel *>(QStringLiteral("lblMessagerie"))->text();
    }

    // Clicks the button stored at PageMessagerie::Valider in cmdMessagerie, which triggers the
    // page's validation and save path.
    static void valider(const Contexte &ctx)
    {
        QTest::mouseClick(ctx.messagerie().cmdMessagerie[PageMessagerie::Valider], Qt::LeftButton);
    }

private Q_SLOTS:
    // The three fields must show the stored name, path and command line unchanged as soon as the
    // window opens.
    void ouvertureRemplitLesTroisZones()
    {
        Contexte ctx(comptesFixture(), avecCourrier());
        QVERIFY(ctx.ouvrir());
        const PageMessagerie &page = ctx.messagerie();
        QCOMPARE(page.txtMessagerie[PageMessagerie::Nom]->text(), QStringLiteral("Courrier"));
        QCOMPARE(page.txtMessagerie[PageMessagerie::Chemin]->text(), QStringLiteral("/usr/bin/courrier"));
        QCOMPARE(page.txtMessagerie[PageMessagerie::LigneCommande]->text(), QStringLiteral("-compose"));
    }

    // Each saisie holds the three entries, and its list position is used directly as the index
    // into txtMessagerie. Whitespace-only counts as empty: in the first row a name of "  "
    // triggers the name error before the path is checked. The "<dossier>" placeholder becomes the
    // test folder, so "dossier" submits a folder where a file is required. Only the two
    // missing-file rows expect the path text to be selected.
    void validationRefusee_data()
    {
        QTest::addColumn<QStringList>("saisie");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("champFautif");
        QTest::addColumn<bool>("texteSelectionne");
        QTest::newRow("ligne de commande seule")
            << QStringList({"  ", "", " -compose"})
            << "Vous devez spécifier un nom pour le programme de messagerie.\r\n" + Conseil
            << int(PageMessagerie::Nom) << false;
        QTest::newRow("nom seul") << QStringList({"Courrier", "   ", ""})
                                  << "Vous devez spécifier un chemin d'accès pour le programme de messagerie.\r\n"
                                         + Conseil
                                  << int(PageMessagerie::Chemin) << false;
        QTest::newRow("fichier absent") << QStringList({"Courrier", " <dossier>absent ", ""})
                                        << "Le fichier du programme de messagerie n'existe pas."
                                        << int(PageMessagerie::Chemin) << true;
        QTest::newRow("dossier") << QStringList({"Courrier", "<dossier>", ""})
                                 << "Le fichier du programme de messagerie n'existe pas."
                                 << int(PageMessagerie::Chemin) << true;
    }

    // A refusal must show exactly one Information message, move focus to the faulty field, leave
    // the launch label unchanged and write nothing.
    void validationRefusee()
    {
        QFETCH(QStringList, saisie);
        QFETCH(QString, message);
        QFETCH(int, champFautif);
        QFETCH(bool, texteSelectionne);
        Contexte ctx(comptesFixture(), avecCourrier());
        QVERIFY(ctx.ouvrir());
        const PageMessagerie &page = ctx.messagerie();
        // QString::replace changes the list element in place, so the later comparison against
        // saisie[champFautif] uses the substituted folder path.
        for (int champ = 0; champ < saisie.size(); ++champ)
            saisir(page.txtMessagerie[champ], saisie[champ].replace("<dossier>", ctx.env.dossier()));
        const Ecrits avant = ctx.ecrits();

        valider(ctx);

        QCOMPARE(ctx.env.dialogues.messages.size(), 1);
        QCOMPARE(ctx.env.dialogues.dernierTexte(), message);
        QCOMPARE(ctx.env.dialogues.messages.last().icone, Dialogues::Icone::Information);
        QLineEdit *fautif = page.txtMessagerie[champFautif];
        QCOMPARE(ctx.focus(), fautif);
        // The faulty field is shown trimmed; for example, " <dossier>absent " comes back as the
        // folder path followed by "absent", with no surrounding spaces.
        QCOMPARE(fautif->text(), saisie[champFautif].trimmed());
        if (texteSelectionne)
            QCOMPARE(fautif->selectedText(), fautif->text());
        QCOMPARE(ctx.fenetre->libelleMessagerie(), QStringLiteral("Démarrer Courrier..."));
        VERIFIER_RIEN_ECRIT(ctx, avant);
    }

    // A real file and padded entries are used: each value is stored trimmed, the name field is
    // rewritten as "Mon courrier", and both labels take the new name.
    void validationReussie()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        const PageMessagerie &page = ctx.messagerie();
        const QString chemin = ctx.env.fichier("courrier");
        creerFichier(chemin);
        saisir(page.txtMessagerie[PageMessagerie::Nom], "  Mon courrier  ");
        saisir(page.txtMessagerie[PageMessagerie::Chemin], " " + chemin + " ");
        saisir(page.txtMessagerie[PageMessagerie::LigneCommande], " -compose ");

        valider(ctx);

        QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le programme de messagerie a été enregistré."));
        QCOMPARE(ctx.env.reglages.lire("chemin messagerie"), chemin);
        QCOMPARE(ctx.env.reglages.lire("nom messagerie"), QStringLiteral("Mon courrier"));
        QCOMPARE(ctx.env.reglages.lire("ligne commande messagerie"), QStringLiteral("-compose"));
        QCOMPARE(page.txtMessagerie[PageMessagerie::Nom]->text(), QStringLiteral("Mon courrier"));
        QCOMPARE(ctx.fenetre->libelleMessagerie(), QStringLiteral("Démarrer Mon courrier..."));
        QCOMPARE(libelle(ctx), QStringLiteral("<- Démarrer Mon courrier..."));
    }

    // The answer given to the question about having no mail program at all.
    void zonesToutesVides_data()
    {
        QTest::addColumn<bool>("reponse");
        QTest::newRow("oui: plus de messagerie") << true;
        QTest::newRow("non: rien ne change") << false;
    }

    // When all three fields are blank, a Question is asked first. Answering no shows nothing more
    // and keeps everything. Answering yes stores empty values for all three keys and switches both
    // labels to the generic "la messagerie" wording.
    void zonesToutesVides()
    {
        QFETCH(bool, reponse);
        Contexte ctx(comptesFixture(), avecCourrier());
        QVERIFY(ctx.ouvrir());
        const PageMessagerie &page = ctx.messagerie();
        saisir(page.txtMessagerie[PageMessagerie::Nom], "   ");
        saisir(page.txtMessagerie[PageMessagerie::Chemin], "");
        saisir(page.txtMessagerie[PageMessagerie::LigneCommande], " ");
        ctx.env.dialogues.reponses.enqueue(reponse);
        const Ecrits avant = ctx.ecrits();

        valider(ctx);

        QCOMPARE(ctx.env.dialogues.messages.first().texte,
                 QStringLiteral("Aucun programme de messagerie n'a été saisi.\r\nDésirez-vous qu'il n'y ait pas de "
                                "programme de messagerie ?"));
        QCOMPARE(ctx.env.dialogues.messages.first().icone, Dialogues::Icone::Question);
        if (!reponse) {
            QCOMPARE(ctx.env.dialogues.messages.size(), 1);
            QCOMPARE(ctx.fenetre->libelleMessagerie(), QStringLiteral("Démarrer Courrier..."));
            VERIFIER_RIEN_ECRIT(ctx, avant);
            return;
        }
        QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le programme de messagerie a été enregistré."));
        // Each of the three keys must read back as an empty QString after the removal.
        for (const char *cle : {"chemin messagerie", "nom messagerie", "ligne commande messagerie"})
            QCOMPARE(ctx.env.reglages.lire(cle), QString());
        QCOMPARE(ctx.fenetre->libelleMessagerie(), QStringLiteral("Démarrer la messagerie..."));
        QCOMPARE(libelle(ctx), QStringLiteral("<- Démarrer la messagerie..."));
    }

    // The entries are valid, so the only failure comes from saving: the page must report it with a
    // Critique message and keep what the user typed.
    void reglagesQuiNePeuventEtreEcrits()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        const PageMessagerie &page = ctx.messagerie();
        const QString chemin = ctx.env.fichier("courrier");
        creerFichier(chemin);
        saisir(page.txtMessagerie[PageMessagerie::Nom], "Courrier");
        saisir(page.txtMessagerie[PageMessagerie::Chemin], chemin);
        // A folder where the store's file should be: it cannot be written.
        QVERIFY(QFile::remove(ctx.env.cheminReglages()));
        QVERIFY(QDir().mkdir(ctx.env.cheminReglages()));

        valider(ctx);

        QCOMPARE(ctx.env.dialogues.dernierTexte(),
                 QStringLiteral("Le programme de messagerie n'a pas pu être enregistré.\r\nLes réglages de "
                                "Vigipost ne peuvent pas être écrits."));
        QCOMPARE(ctx.env.dialogues.messages.last().icone, Dialogues::Icone::Critique);
        QCOMPARE(page.txtMessagerie[PageMessagerie::Nom]->text(), QStringLiteral("Courrier"));
        QCOMPARE(page.txtMessagerie[PageMessagerie::Chemin]->text(), chemin);
    }

    // nomSaisi is typed before browsing, and choisi is what the file dialog returns (empty means
    // cancelled). In the results, the path is stored trimmed and only the last suffix is dropped
    // from the name ("client.mail.sh" gives "client.mail"), while a short name such as "ml" is
    // kept whole. A name already typed is kept with nothing selected, and cancelling leaves the
    // stored path "/usr/bin/courrier".
    void parcourir_data()
    {
        QTest::addColumn<QString>("nomSaisi");
        QTest::addColumn<QString>("choisi");
        QTest::addColumn<QString>("chemin");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("selection");
        QTest::newRow("programme sans extension")
            << "" << "/opt/courrier/thunderbird" << "/opt/courrier/thunderbird" << "thunderbird" << "thunderbird";
        QTest::newRow("programme .exe") << "" << " C:/Programmes/Mail/mail.exe " << "C:/Programmes/Mail/mail.exe"
                                        << "mail" << "mail";
        QTest::newRow("points dans le nom")
            << "" << "/opt/courrier.v2/client.mail.sh" << "/opt/courrier.v2/client.mail.sh" << "client.mail"
            << "client.mail";
        QTest::newRow("nom de moins de quatre lettres") << "" << "/bin/ml" << "/bin/ml" << "ml" << "ml";
        QTest::newRow("nom deja saisi garde") << "Mon courrier" << "/usr/bin/evolution" << "/usr/bin/evolution"
                                              << "Mon courrier" << "";
        QTest::newRow("abandon") << "Mon courrier" << "" << "/usr/bin/courrier" << "Mon courrier" << "";
    }

    // Only the path is preconfigured, so the name field starts from whatever nomSaisi types.
    void parcourir()
    {
        QFETCH(QString, nomSaisi);
        QFETCH(QString, choisi);
        QFETCH(QString, chemin);
        QFETCH(QString, nom);
        QFETCH(QString, selection);
        QMap<QString, QString> reglages = reglagesPremierDemarrage();
        reglages["chemin messagerie"] = "/usr/bin/courrier";
        Contexte ctx(comptesFixture(), reglages);
        QVERIFY(ctx.ouvrir());
        const PageMessagerie &page = ctx.messagerie();
        saisir(page.txtMessagerie[PageMessagerie::Nom], nomSaisi);
        // Queued before the click, so the dialog opened by Parcourir returns this value.
        ctx.env.dialogues.fichiersChoisis.enqueue(choisi);
        const Ecrits avant = ctx.ecrits();

        QTest::mouseClick(page.cmdMessagerie[PageMessagerie::Parcourir], Qt::LeftButton);

        QCOMPARE(ctx.env.dialogues.titresFichier, QStringList("Parcourir à la recherche d'un programme..."));
        QCOMPARE(ctx.env.dialogues.dossiersFichier, QStringList(ctx.env.dossier()));
        QVERIFY(ctx.env.dialogues.messages.isEmpty());
        // Browsing shows no message and writes nothing; it only fills the fields.
        QCOMPARE(page.txtMessagerie[PageMessagerie::Chemin]->text(), chemin);
        QCOMPARE(page.txtMessagerie[PageMessagerie::Nom]->text(), nom);
        // Focus and selection are checked only when a file was chosen, since cancelling leaves
        // them as they were.
        if (!choisi.isEmpty()) {
            QCOMPARE(ctx.focus(), page.txtMessagerie[PageMessagerie::Nom]);
            QCOMPARE(page.txtMessagerie[PageMessagerie::Nom]->selectedText(), selection);
        }
        VERIFIER_RIEN_ECRIT(ctx, avant);
    }

    // The file dialog gets two ";;"-separated filters. The first must match this test's own
    // executable name, and the second must accept names both with and without an extension.
    void filtreDesProgrammes()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        QTest::mouseClick(ctx.messagerie().cmdMessagerie[PageMessagerie::Parcourir], Qt::LeftButton);
        const QStringList filtres = ctx.env.dialogues.filtresFichier.first().split(";;");
        QCOMPARE(filtres.size(), 2);
        QVERIFY(filtres[0].startsWith("Programmes ("));
        QVERIFY(filtres[1].startsWith("Tous les fichiers ("));
        // The first filter lists this system's programs, this one among them.
        QVERIFY(QDir::match(motifsDuFiltre(filtres[0]), SystemeOptions::nomExecutable()));
        QVERIFY(QDir::match(motifsDuFiltre(filtres[1]), "sans-extension"));
        QVERIFY(QDir::match(motifsDuFiltre(filtres[1]), "lettre.txt"));
        // The executable filter passed separately must equal SystemeOptions::filtreExecutables(),
        // and when that filter is not empty the first dialog filter must be exactly it.
        QCOMPARE(ctx.env.dialogues.filtresExecutables.first(), SystemeOptions::filtreExecutables());
        QVERIFY(SystemeOptions::filtreExecutables().isEmpty() || filtres[0] == SystemeOptions::filtreExecutables());
    }
};

// QTEST_MAIN supplies main(). The .moc include is needed because this Q_OBJECT class is declared
// inside the .cpp file.
QTEST_MAIN(TestPageMessagerie)
#include "tst_pagemessagerie.moc"
