/*
 * Tests the options window through the shared Contexte, which builds it over a test environment
 * and opens it. The window has three pages, Comptes, Messagerie and Parametres. Each page is
 * chosen with an icon or a caption, whichever one is clicked or reached by Tab. The tests check
 * which page is on view and how its selector looks, and the help opened by the Aide button, F1 and
 * F2. They also check that Quitter and Escape keep what was typed from being saved, and that only
 * one window exists even when it is opened twice. verifierSelecteurs is the shared check of the
 * visible page.
 */
#include "tests/support/ContexteOptions.h"

#include "ui/about/frmApropos.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace Options;

namespace {

// Opening for writing is enough to create the file, left empty. It is closed when the QFile goes
// at the end of the function.
void creerFichier(const QString &chemin)
{
    QFile fichier(chemin);
    QVERIFY(fichier.open(QIODevice::WriteOnly));
}

// Counts the top-level widgets that are options windows. Each match adds 1 through the bool-to-int
// conversion.
int fenetresOptions()
{
    int nombre = 0;
    for (QWidget *fenetre : QApplication::topLevelWidgets())
        nombre += qobject_cast<frmOptions *>(fenetre) != nullptr;
    return nombre;
}

}

class TestFrmOptions : public QObject
{
    Q_OBJECT

private:
    // Only the current selector is bold yellow (255, 255, 0), and the others are plain white. Only
    // its frame is visible, and pageVisible must name the same page.
    static void verifierSelecteurs(const frmOptions &options, int courant)
    {
        for (int index = 0; index < int(options.lblOptions.size()); ++index) {
            const QLabel *libelle = options.lblOptions[index];
            const bool estCourant = index == courant;
            QCOMPARE(libelle->font().bold(), estCourant);
            QCOMPARE(libelle->palette().color(QPalette::WindowText),
                     estCourant ? QColor(255, 255, 0) : QColor(255, 255, 255));
            QCOMPARE(options.cadre[index]->isVisible(), estCourant);
        }
        QCOMPARE(options.pageVisible(), courant);
    }

private Q_SLOTS:
    void ouvertureSurLaPageDesComptes()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        const frmOptions &options = *ctx.options;
        QCOMPARE(options.windowTitle(), QStringLiteral("Options d' Vigipost"));
        QVERIFY(options.windowFlags().testFlag(Qt::WindowStaysOnTopHint));
        // Sizes are given in twips divided by 15. Here the window is 418 by 363 pixels.
        QCOMPARE(options.size(), QSize(6270 / 15, 5445 / 15));
        // Equal minimum and maximum sizes mean the window cannot be resized.
        QCOMPARE(options.minimumSize(), options.maximumSize());
        // 1440/15 = 96 and the rest: the page frame starts 96 pixels from the left, beside the
        // selectors.
        QCOMPARE(options.cadre[0]->geometry(), QRect(1440 / 15, 0, 4755 / 15, 5355 / 15));
        verifierSelecteurs(options, frmOptions::Comptes);
        // The Comptes page opens with its first account selected.
        QCOMPARE(ctx.comptes().lstComptes->currentRow(), 0);
        QCOMPARE(options.lblOptions[frmOptions::Messagerie]->text(), QStringLiteral("Messagerie"));
        QCOMPARE(options.imgOptions[frmOptions::Parametres]->toolTip(), QStringLiteral("Options: paramètres"));
        QCOMPARE(options.Bouton[frmOptions::Aide]->text(), QStringLiteral("&Aide"));
        QCOMPARE(options.Bouton[frmOptions::Quitter]->toolTip(), QStringLiteral("Fermer la fenêtre"));
        // Every selector shows the hand but the caption "Messagerie".
        for (const QLabel *selecteur : options.imgOptions)
            QCOMPARE(selecteur->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(options.lblOptions[frmOptions::Comptes]->cursor().shape(), Qt::PointingHandCursor);
        QCOMPARE(options.lblOptions[frmOptions::Messagerie]->cursor().shape(), Qt::ArrowCursor);
        QCOMPARE(options.lblOptions[frmOptions::Parametres]->cursor().shape(), Qt::PointingHandCursor);
    }

    void sansAucunCompte_data()
    {
        QTest::addColumn<QByteArray>("comptes");
        // Sections whose server is empty, and sections with nothing in them, yield no account.
        QTest::newRow("sections sans serveur")
            << enCrLf(";Vigipost\n\n[Ancien]\nserveur=\nutilisateur=u\nverification=OUI\n[Vide]\n");
        // A null array means no accounts file is written at all.
        QTest::newRow("pas de fichier") << QByteArray();
    }

    void sansAucunCompte()
    {
        QFETCH(QByteArray, comptes);
        // Starts from the first-start settings with verification set to "1".
        Contexte ctx(comptes, [] {
            QMap<QString, QString> reglages = reglagesPremierDemarrage();
            reglages["verification"] = "1";
            return reglages;
        }());
        // The notification window created the file; it goes away again.
        if (comptes.isNull())
            QVERIFY(QFile::remove(ctx.env.comptes.chemin()));
        // The window has to open even with no account at all.
        QVERIFY(ctx.ouvrir());
        QCOMPARE(ctx.comptes().lstComptes->count(), 0);
        for (const QLineEdit *champ : ctx.comptes().txtComptes)
            QCOMPARE(champ->text(), QString());
        // With no account selected, Modifier stays disabled.
        QVERIFY(!ctx.comptes().cmdComptes[PageComptes::Modifier]->isEnabled());
        // The all-accounts choice is checked, so the per-account list is disabled and empty.
        QVERIFY(ctx.parametres().optVerification[PageParametres::TousLesComptes]->isChecked());
        QVERIFY(!ctx.parametres().lstVerification->isEnabled());
        QCOMPARE(ctx.parametres().lstVerification->count(), 0);
    }

    void changementDePage_data()
    {
        QTest::addColumn<bool>("parLIcone");
        QTest::addColumn<int>("page");
        QTest::newRow("icone messagerie") << true << int(frmOptions::Messagerie);
        QTest::newRow("libelle messagerie") << false << int(frmOptions::Messagerie);
        QTest::newRow("icone parametres") << true << int(frmOptions::Parametres);
        QTest::newRow("libelle parametres") << false << int(frmOptions::Parametres);
    }

    void changementDePage()
    {
        QFETCH(bool, parLIcone);
        QFETCH(int, page);
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        // The icon and the caption of a page must both switch to it.
        QLabel *selecteur = parLIcone ? ctx.options->imgOptions[page] : ctx.options->lblOptions[page];
        QTest::mouseClick(selecteur, Qt::LeftButton);
        verifierSelecteurs(*ctx.options, page);
    }

    void changementDePageAuClavier_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("touche");
        QTest::newRow("messagerie, espace") << int(frmOptions::Messagerie) << int(Qt::Key_Space);
        QTest::newRow("paramètres, entrée") << int(frmOptions::Parametres) << int(Qt::Key_Return);
        QTest::newRow("comptes, entrée du pavé") << int(frmOptions::Comptes) << int(Qt::Key_Enter);
    }

    // Tab reaches each page selector, one stop per page (its icon has none of its own), Space
    // or Enter shows the page, and assistive technologies see page tabs, the page on view
    // selected.
    void changementDePageAuClavier()
    {
        QFETCH(int, page);
        QFETCH(int, touche);
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        frmOptions &options = *ctx.options;
        // First clicks the next selector round the three, so the page under test is not already on
        // view.
        QTest::mouseClick(options.lblOptions[(page + 1) % 3], Qt::LeftButton);
        QList<QWidget *> arrets;
        // Tabs from wherever the focus is to the page's caption. The cap of 60 stops the loop if
        // the caption is never reached, and the check below then fails.
        for (int pas = 0; pas < 60 && QApplication::focusWidget() != options.lblOptions[page]; ++pas) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            arrets.append(QApplication::focusWidget());
        }
        QCOMPARE(QApplication::focusWidget(), options.lblOptions[page]);
        // No icon may be a Tab stop of its own.
        for (const QLabel *icone : options.imgOptions)
            QVERIFY(!arrets.contains(icone));

        QTest::keyClick(options.lblOptions[page], Qt::Key(touche));
        verifierSelecteurs(options, page);
        for (int index = 0; index < int(options.lblOptions.size()); ++index) {
            // Icon and caption must both report a page tab. It is selected only for the page on
            // view and named after that page's caption tooltip.
            for (QWidget *selecteur : {static_cast<QWidget *>(options.lblOptions[index]),
                                       static_cast<QWidget *>(options.imgOptions[index])}) {
                QAccessibleInterface *onglet = QAccessible::queryAccessibleInterface(selecteur);
                QCOMPARE(onglet->role(), QAccessible::PageTab);
                QCOMPARE(bool(onglet->state().selected), index == page);
                QCOMPARE(onglet->text(QAccessible::Name), options.lblOptions[index]->toolTip());
            }
        }
    }

    void retourAuxComptesReprendLePremier()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        // Moves to the third account and changes its server so the effects of the return can be
        // seen.
        page.lstComptes->setCurrentRow(2);
        saisir(page.txtComptes[PageComptes::Serveur], "modifie.exemple.fr");
        QTest::mouseClick(ctx.options->lblOptions[frmOptions::Parametres], Qt::LeftButton);
        QTest::mouseClick(ctx.options->imgOptions[frmOptions::Comptes], Qt::LeftButton);
        verifierSelecteurs(*ctx.options, frmOptions::Comptes);
        // Coming back to Comptes selects the first account again and reloads its fields.
        QCOMPARE(page.lstComptes->currentRow(), 0);
        QCOMPARE(page.txtComptes[PageComptes::Nom]->text(), QStringLiteral("Perso"));
        // Even when the first is already selected, its fields are read again.
        saisir(page.txtComptes[PageComptes::Serveur], "modifie.exemple.fr");
        QTest::mouseClick(ctx.options->imgOptions[frmOptions::Comptes], Qt::LeftButton);
        QCOMPARE(page.txtComptes[PageComptes::Serveur]->text(), QStringLiteral("pop.perso.exemple.fr"));
    }

    void aideDeLaPageVisible_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("aide");
        QTest::newRow("comptes") << int(frmOptions::Comptes) << "comptes.htm";
        QTest::newRow("messagerie") << int(frmOptions::Messagerie) << "messagerie.htm";
        QTest::newRow("parametres") << int(frmOptions::Parametres) << "parametres.htm";
    }

    void aideDeLaPageVisible()
    {
        QFETCH(int, page);
        QFETCH(QString, aide);
        Contexte ctx;
        // Every help file exists, so no not-found message is expected.
        for (const char *fichier : {"aide.htm", "comptes.htm", "messagerie.htm", "parametres.htm"})
            creerFichier(ctx.env.fichier(fichier));
        QVERIFY(ctx.ouvrir());
        QTest::mouseClick(ctx.options->imgOptions[page], Qt::LeftButton);

        // The Aide button opens the page's own help and F1 opens the general one. The list records
        // them in that order.
        QTest::mouseClick(ctx.options->Bouton[frmOptions::Aide], Qt::LeftButton);
        QTest::keyClick(ctx.options.get(), Qt::Key_F1);

        QCOMPARE(ctx.env.bureau.ouvertures,
                 QList<QUrl>({QUrl::fromLocalFile(ctx.env.fichier(aide)),
                              QUrl::fromLocalFile(ctx.env.fichier("aide.htm"))}));
        QVERIFY(ctx.env.dialogues.messages.isEmpty());
    }

    void f1MemeDepuisUneZoneDeTexte()
    {
        Contexte ctx;
        creerFichier(ctx.env.fichier("aide.htm"));
        QVERIFY(ctx.ouvrir());
        // F1 must reach the window even when a line edit holds the focus.
        QLineEdit *nom = ctx.comptes().txtComptes[PageComptes::Nom];
        nom->setFocus();
        QTest::keyClick(nom, Qt::Key_F1);
        QCOMPARE(ctx.env.bureau.ouvertures, QList<QUrl>({QUrl::fromLocalFile(ctx.env.fichier("aide.htm"))}));
    }

    void f2OuvreLaBoiteAPropos()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        QString ouverte;
        // Runs inside the About box's own event loop. It records the box's class only when the box
        // is frmApropos, and closes any modal box so that the key press returns.
        QTimer::singleShot(0, this, [&ouverte] {
            QWidget *modale = QApplication::activeModalWidget();
            if (qobject_cast<frmApropos *>(modale))
                ouverte = QString::fromLatin1(modale->metaObject()->className());
            if (modale)
                modale->close();
        });
        QTest::keyClick(ctx.options.get(), Qt::Key_F2);
        QCOMPARE(ouverte, QStringLiteral("frmApropos"));
        // Closing the About box leaves the options window open.
        QVERIFY(ctx.options->isVisible());
    }

    void quitterFermeSansRienEnregistrer()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        // What has been written so far, to compare with after Quitter.
        const Ecrits avant = ctx.ecrits();
        saisir(ctx.comptes().txtComptes[PageComptes::Serveur], "autre.exemple.fr");
        QTest::mouseClick(ctx.options->lblOptions[frmOptions::Parametres], Qt::LeftButton);
        // Clicks inside the checkbox to toggle it, so there are unsaved changes on two pages.
        QTest::mouseClick(ctx.parametres().chkAffichage, Qt::LeftButton, {}, QPoint(8, 6));

        QTest::mouseClick(ctx.options->Bouton[frmOptions::Quitter], Qt::LeftButton);

        QVERIFY(!ctx.options->isVisible());
        QVERIFY(ctx.env.dialogues.messages.isEmpty());
        // Neither the changed server nor the toggled box may have been saved.
        VERIFIER_RIEN_ECRIT(ctx, avant);
    }

    void echapNeFermePasLaFenetre()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        QLineEdit *serveur = ctx.comptes().txtComptes[PageComptes::Serveur];
        saisir(serveur, "en.cours.exemple.fr");

        // Escape neither closes the window nor undoes the text typed.
        QTest::keyClick(serveur, Qt::Key_Escape);

        QVERIFY(ctx.options->isVisible());
        QCOMPARE(serveur->text(), QStringLiteral("en.cours.exemple.fr"));
    }

    void clicRelacheHorsDuSelecteur()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        QLabel *icone = ctx.options->imgOptions[frmOptions::Messagerie];
        QTest::mousePress(icone, Qt::LeftButton);
        // The button is released 20 pixels right of the icon, so the press alone must not change
        // the page.
        QTest::mouseRelease(icone, Qt::LeftButton, {}, QPoint(icone->width() + 20, icone->height() / 2));
        verifierSelecteurs(*ctx.options, frmOptions::Comptes);
    }

    void fondDeLaPageRendSonAspectALURL()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        QLineEdit *url = ctx.comptes().txtComptes[PageComptes::Url];
        const QColor normale = url->palette().color(QPalette::Text);
        QTest::mouseMove(url);
        // Hovering over the URL field colours its text blue (0, 0, 255).
        QCOMPARE(url->palette().color(QPalette::Text), QColor(0, 0, 255));

        // Moving onto the page's frame restores the text colour and the usual text cursor.
        QTest::mouseMove(ctx.options->cadre[frmOptions::Comptes], QPoint(4, 4));

        QCOMPARE(url->palette().color(QPalette::Text), normale);
        QCOMPARE(url->cursor().shape(), Qt::IBeamCursor);
    }

    void uneSeuleFenetrePartagee()
    {
        Contexte ctx;
        int pendant = -1;
        int apresSecondAppel = -1;
        // Each opening hands the window to the notification window's suivreOptions.
        const auto suivre = [&ctx](const frmOptions &options) { ctx.fenetre->suivreOptions(options); };
        // Runs while the first afficher call waits with the window open. The second call must not
        // make a second window. Closing the modal window ends the first call.
        QTimer::singleShot(0, this, [&] {
            pendant = fenetresOptions();
            frmOptions::afficher(ctx.services, suivre);
            apresSecondAppel = fenetresOptions();
            if (QWidget *modale = QApplication::activeModalWidget())
                modale->close();
        });
        frmOptions::afficher(ctx.services, suivre);
        QCOMPARE(pendant, 1);
        QCOMPARE(apresSecondAppel, 1);
        // Once the first call returns, no options window is left.
        QCOMPARE(fenetresOptions(), 0);
    }
};

// The options window and its widgets need a full GUI application.
QTEST_MAIN(TestFrmOptions)
#include "tst_frmoptions.moc"
