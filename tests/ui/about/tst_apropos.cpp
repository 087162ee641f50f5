#include "tests/support/EnvironnementTest.h"
#include "ui/about/frmApropos.h"
#include "ui/registration/frmEnregistrement.h"

#include "plateforme/EtiquetteCliquable.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>

namespace {

// Every file made here starts with a shell line; executable adds the owner execute bit so a PATH
// search treats it as a program.
void creerFichier(const QString &chemin, bool executable = false)
{
    QFile fichier(chemin);
    // Inside a void helper, a failed QVERIFY only returns from the helper, and the caller's test
    // still records the failure.
    QVERIFY(fichier.open(QIODevice::WriteOnly));
    fichier.write("#!/bin/sh\n");
    fichier.close();
    if (executable)
        fichier.setPermissions(fichier.permissions() | QFileDevice::ExeOwner);
}

// PATH as a test sets it, put back afterwards.
class CheminProgrammes
{
public:
    // PATH is replaced by the single directory, not extended, so only the programs created there
    // can be found.
    explicit CheminProgrammes(const QString &dossier)
        : m_ancien(qgetenv("PATH"))
    {
        qputenv("PATH", QFile::encodeName(dossier));
    }
    // The old PATH comes back when the object goes out of scope, so it must live until the click
    // that searches PATH.
    ~CheminProgrammes() { qputenv("PATH", m_ancien); }

private:
    QByteArray m_ancien;
};

}

class TestApropos : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void contenuAuChargement()
    {
        EnvironnementTest env;
        frmApropos boite(env.services);
        QCOMPARE(boite.windowTitle(), QStringLiteral("A propos de..."));
        QCOMPARE(boite.lblTitle->text(), QStringLiteral("Vigipost"));
        QCOMPARE(boite.lblVersion->text(), QStringLiteral("Version %1.%2.%3")
                                               .arg(VIGIPOST_VERSION_MAJEURE)
                                               .arg(VIGIPOST_VERSION_MINEURE)
                                               .arg(VIGIPOST_VERSION_REVISION));
        const QStringList lignes = boite.txtInformations->toPlainText().split(QLatin1Char('\n'));
        // The information text must have exactly ten lines; the checks below pin some of them by
        // index.
        QCOMPARE(lignes.size(), 10);
        QCOMPARE(lignes.at(0), QStringLiteral("Ce programme vérifie votre boite à lettre sur "));
        QCOMPARE(lignes.at(3), QStringLiteral(" "));
        QCOMPARE(lignes.at(4), QStringLiteral("Information:"));
        QCOMPARE(lignes.at(6), QStringLiteral("non commercial. Veuillez prendre connaissance des "));
        QCOMPARE(lignes.at(9), QStringLiteral("sur la touche F1 de votre clavier."));
        QCOMPARE(boite.lblUrl[0]->text(), QStringLiteral("https://www.vigipost.example"));
        QCOMPARE(boite.lblUrl[1]->text(), QStringLiteral("contact@vigipost.example"));
        QCOMPARE(boite.Label1->text(), QStringLiteral("Équipe Vigipost"));
        QCOMPARE(boite.cmdSysInfo->text(), QStringLiteral("&Infos système..."));
    }

    void joursUtilisation_data()
    {
        QTest::addColumn<QString>("debut");
        QTest::addColumn<QDate>("aujourdhui");
        QTest::addColumn<QString>("phrase");
        const QDate premier(2026, 12, 12);
        // On the first day and the day after, the counter reads "1 jour"; two days later it reads
        // 2, so a difference of 0 is shown as 1.
        QTest::newRow("premier jour") << "12/12/2026" << premier << "Vous utilisez ce programme depuis 1 jour";
        QTest::newRow("lendemain") << "12/12/2026" << premier.addDays(1) << "Vous utilisez ce programme depuis 1 jour";
        QTest::newRow("deux jours") << "12/12/2026" << premier.addDays(2) << "Vous utilisez ce programme depuis 2 jours";
        QTest::newRow("onze jours") << "12/12/2026" << premier.addDays(11) << "Vous utilisez ce programme depuis 11 jours";
        // Across a year end, and across a leap day at 563, the count follows the calendar and
        // gives 2.
        QTest::newRow("nouvel an") << "31/12/2026" << QDate(2027, 1, 2) << "Vous utilisez ce programme depuis 2 jours";
        QTest::newRow("29 février") << "28/02/2028" << QDate(2028, 3, 1) << "Vous utilisez ce programme depuis 2 jours";
        QTest::newRow("un an") << "12/12/2026" << QDate(2027, 12, 12) << "Vous utilisez ce programme depuis 365 jours";
        // A clock set before the start date shows the negative difference as it is, and keeps the
        // singular "jour" even for −3.
        QTest::newRow("horloge en retard d'un jour") << "12/12/2026" << premier.addDays(-1)
                                                     << "Vous utilisez ce programme depuis -1 jour";
        QTest::newRow("horloge en retard") << "12/12/2026" << premier.addDays(-3)
                                           << "Vous utilisez ce programme depuis -3 jour";
        // An empty, unparseable or impossible date all give the same unknown-date sentence.
        QTest::newRow("date absente") << "" << premier << "Date de première utilisation inconnue";
        QTest::newRow("date illisible") << "12-12-2026x" << premier << "Date de première utilisation inconnue";
        QTest::newRow("date impossible") << "31/02/2026" << premier << "Date de première utilisation inconnue";
    }

    void joursUtilisation()
    {
        QFETCH(QString, debut);
        QFETCH(QDate, aujourdhui);
        QFETCH(QString, phrase);
        EnvironnementTest env;
        // The first-use date is read from this setting as day/month/year text.
        env.reglages.ecrire(QStringLiteral("date de debut"), debut);
        env.horloge.jour = aujourdhui;
        frmApropos boite(env.services);
        QCOMPARE(boite.lblJours->text(), phrase);
    }

    void datePremiereUtilisation_data()
    {
        QTest::addColumn<QString>("debut");
        QTest::addColumn<QString>("message");
        QTest::newRow("samedi") << "12/12/2026" << "Vous utilisez ce programme depuis le samedi 12 décembre 2026";
        QTest::newRow("jour sans zéro") << "01/02/2027" << "Vous utilisez ce programme depuis le lundi 1 février 2027";
        QTest::newRow("date illisible") << "demain"
                                        << "La date de première utilisation de ce programme est inconnue.";
    }

    void datePremiereUtilisation()
    {
        QFETCH(QString, debut);
        QFETCH(QString, message);
        EnvironnementTest env;
        env.reglages.ecrire(QStringLiteral("date de debut"), debut);
        frmApropos boite(env.services);
        // Clicking the day counter shows a single information message with the full written date,
        // titled with the program name.
        QTest::mouseClick(boite.lblJours, Qt::LeftButton);
        QCOMPARE(env.dialogues.messages.size(), 1);
        QCOMPARE(env.dialogues.dernierTexte(), message);
        QCOMPARE(env.dialogues.messages.last().titre, QStringLiteral("Vigipost"));
        QCOMPARE(env.dialogues.messages.last().icone, Dialogues::Icone::Information);
    }

    void toucheFerme_data()
    {
        QTest::addColumn<int>("touche");
        QTest::addColumn<QString>("controle");
        QTest::newRow("Échap") << int(Qt::Key_Escape) << "OK";
        QTest::newRow("Entrée") << int(Qt::Key_Return) << "OK";
        QTest::newRow("lettre") << int(Qt::Key_A) << "texte";
        QTest::newRow("espace sur le texte") << int(Qt::Key_Space) << "texte";
        QTest::newRow("entrée sur le texte") << int(Qt::Key_Return) << "texte";
        QTest::newRow("F2") << int(Qt::Key_F2) << "OK";
        QTest::newRow("lettre du raccourci") << int(Qt::Key_I) << "systeme";
    }

    // Every other key closes the box, whichever control has the focus, and does nothing else.
    void toucheFerme()
    {
        QFETCH(int, touche);
        QFETCH(QString, controle);
        EnvironnementTest env;
        frmApropos boite(env.services);
        boite.show();
        // The key goes to the OK button, the text area or the system-info button, whichever the
        // row names.
        QWidget *cible = controle == QLatin1String("OK")      ? static_cast<QWidget *>(boite.cmdOK)
                         : controle == QLatin1String("texte") ? static_cast<QWidget *>(boite.txtInformations)
                                                              : static_cast<QWidget *>(boite.cmdSysInfo);
        const QString avant = boite.txtInformations->toPlainText();
        QTest::keyClick(cible, Qt::Key(touche));
        QVERIFY(!boite.isVisible());
        // Closing by key counts as accepting the box, not rejecting it.
        QCOMPARE(boite.result(), int(QDialog::Accepted));
        // A letter or space sent to the text area closes the box without changing the text.
        QCOMPARE(boite.txtInformations->toPlainText(), avant);
        // The letter of the system-info shortcut, pressed without Alt, only closes the box and
        // starts no program.
        QVERIFY(env.bureau.demarrages.isEmpty());
        QVERIFY(env.dialogues.messages.isEmpty());
    }

    void toucheSansFermer_data()
    {
        QTest::addColumn<int>("touche");
        QTest::addColumn<int>("modificateurs");
        // Pressing a modifier alone, or Tab and Shift+Tab, must not close the box.
        QTest::newRow("Maj seule") << int(Qt::Key_Shift) << int(Qt::ShiftModifier);
        QTest::newRow("Ctrl seule") << int(Qt::Key_Control) << int(Qt::ControlModifier);
        QTest::newRow("Tab") << int(Qt::Key_Tab) << int(Qt::NoModifier);
        QTest::newRow("Maj+Tab") << int(Qt::Key_Backtab) << int(Qt::ShiftModifier);
    }

    // The keys that move the focus leave the box open: its links and buttons are reached from the
    // keyboard.
    void toucheSansFermer()
    {
        QFETCH(int, touche);
        QFETCH(int, modificateurs);
        EnvironnementTest env;
        frmApropos boite(env.services);
        boite.show();
        // The window must be active before setFocus, or the focus would not be placed and the key
        // would go elsewhere.
        QVERIFY(QTest::qWaitForWindowActive(&boite));
        boite.lblUrl[1]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(boite.lblUrl[1], Qt::Key(touche), Qt::KeyboardModifiers(modificateurs));
        QVERIFY(boite.isVisible());
        QVERIFY(env.bureau.ouvertures.isEmpty());
        // Tab from the second link reaches the first licence button, and Shift+Tab goes back to
        // the first link.
        if (touche == Qt::Key_Tab)
            QCOMPARE(boite.focusWidget(), boite.cmdLicence[0]);
        if (touche == Qt::Key_Backtab)
            QCOMPARE(boite.focusWidget(), boite.lblUrl[0]);
    }

    void clavierSurUnLienOuUnBouton_data()
    {
        QTest::addColumn<QString>("controle");
        QTest::addColumn<int>("touche");
        QTest::addColumn<QString>("ouverte");
        QTest::newRow("site, espace") << "site" << int(Qt::Key_Space) << "https://www.vigipost.example";
        QTest::newRow("adresse, entrée") << "mail" << int(Qt::Key_Return) << "mailto:contact@vigipost.example";
        QTest::newRow("licence, espace") << "licence" << int(Qt::Key_Space) << "licence.htm";
        QTest::newRow("licence, entrée") << "licence" << int(Qt::Key_Enter) << "licence.htm";
    }

    // Space and Enter press the link or the picture button that has the focus; the box stays.
    void clavierSurUnLienOuUnBouton()
    {
        QFETCH(QString, controle);
        QFETCH(int, touche);
        QFETCH(QString, ouverte);
        EnvironnementTest env;
        creerFichier(env.fichier(QStringLiteral("licence.htm")));
        frmApropos boite(env.services);
        boite.show();
        QVERIFY(QTest::qWaitForWindowActive(&boite));
        QWidget *cible = controle == QLatin1String("site")   ? static_cast<QWidget *>(boite.lblUrl[0])
                         : controle == QLatin1String("mail") ? static_cast<QWidget *>(boite.lblUrl[1])
                                                             : static_cast<QWidget *>(boite.cmdLicence[0]);
        cible->setFocus(Qt::TabFocusReason);
        QTest::keyClick(cible, Qt::Key(touche));
        QVERIFY(boite.isVisible());
        // A name ending in .htm is opened as a local file URL in the environment's folder;
        // anything else is compared as a URL as given.
        const QUrl attendue = ouverte.endsWith(QLatin1String(".htm")) ? QUrl::fromLocalFile(env.fichier(ouverte))
                                                                       : QUrl(ouverte);
        QCOMPARE(env.bureau.ouvertures, QList<QUrl>{attendue});
    }

    void toucheAvecModificateurFerme()
    {
        EnvironnementTest env;
        frmApropos boite(env.services);
        boite.show();
        QTest::keyClick(boite.cmdOK, Qt::Key_I, Qt::AltModifier);
        QVERIFY(!boite.isVisible());
        QVERIFY(env.bureau.demarrages.isEmpty());
    }

    void f1OuvreAideEtResteOuverte()
    {
        EnvironnementTest env;
        // F1 opens the help page as a local file and leaves the box open.
        creerFichier(env.fichier(QStringLiteral("apropos.htm")));
        frmApropos boite(env.services);
        boite.show();
        QTest::keyClick(boite.txtInformations, Qt::Key_F1);
        QVERIFY(boite.isVisible());
        QCOMPARE(env.bureau.ouvertures,
                 QList<QUrl>{QUrl::fromLocalFile(env.fichier(QStringLiteral("apropos.htm")))});
    }

    // The F2 that opened the box may still be held down: its repeats must not close it.
    void repetitionDeToucheIgnoree()
    {
        EnvironnementTest env;
        frmApropos boite(env.services);
        boite.show();
        // The last argument marks the press as an autorepeat, which the box must ignore.
        QKeyEvent repetition(QEvent::KeyPress, Qt::Key_F2, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(boite.cmdOK, &repetition);
        QVERIFY(boite.isVisible());
    }

    void boutonOkFerme()
    {
        EnvironnementTest env;
        frmApropos boite(env.services);
        boite.show();
        QTest::mouseClick(boite.cmdOK, Qt::LeftButton);
        QVERIFY(!boite.isVisible());
    }

    void lienSite()
    {
        EnvironnementTest env;
        frmApropos boite(env.services);
        QTest::mouseClick(boite.lblUrl[0], Qt::LeftButton);
        QCOMPARE(env.bureau.ouvertures, QList<QUrl>{QUrl(QStringLiteral("https://www.vigipost.example"))});
        QVERIFY(env.dialogues.messages.isEmpty());
    }

    void lienMessagerie_data()
    {
        QTest::addColumn<int>("resultat");
        QTest::addColumn<QString>("message");
        // Whether the opening succeeds or fails quietly, no message is shown; only the
        // no-application result shows one.
        QTest::newRow("ouverte") << int(Bureau::Resultat::Reussi) << "";
        QTest::newRow("échec muet") << int(Bureau::Resultat::Echec) << "";
        QTest::newRow("aucune application")
            << int(Bureau::Resultat::AucuneApplication)
            << "Aucune application ne permet d'envoyer un e-mail à l'adresse selectionnée.";
    }

    void lienMessagerie()
    {
        QFETCH(int, resultat);
        QFETCH(QString, message);
        EnvironnementTest env;
        env.bureau.resultatOuverture = Bureau::Resultat(resultat);
        frmApropos boite(env.services);
        QTest::mouseClick(boite.lblUrl[1], Qt::LeftButton);
        QCOMPARE(env.bureau.ouvertures, QList<QUrl>{QUrl(QStringLiteral("mailto:contact@vigipost.example"))});
        QCOMPARE(env.dialogues.dernierTexte(), message);
    }

    void soulignementAuSurvol()
    {
        EnvironnementTest env;
        frmApropos boite(env.services);
        boite.show();
        QVERIFY(QTest::qWaitForWindowExposed(&boite));
        QTest::mouseMove(boite.lblUrl[0]);
        // Hover events arrive through the event loop, so QTRY_VERIFY retries until the underline
        // appears or the wait ends.
        QTRY_VERIFY(boite.lblUrl[0]->font().underline());
        QVERIFY(!boite.lblUrl[1]->font().underline());
        // Moving to a point near the box's corner leaves the link, which must lose its underline.
        QTest::mouseMove(&boite, QPoint(2, 2));
        QTRY_VERIFY(!boite.lblUrl[0]->font().underline());
        QTest::mouseMove(boite.lblUrl[1]);
        QTRY_VERIFY(boite.lblUrl[1]->font().underline());
        // The mouse is moved onto the text area's viewport, which is the widget that receives its
        // mouse events.
        QTest::mouseMove(boite.txtInformations->viewport());
        QTRY_VERIFY(!boite.lblUrl[1]->font().underline());
    }

    void boutonLicence()
    {
        EnvironnementTest env;
        creerFichier(env.fichier(QStringLiteral("licence.htm")));
        frmApropos boite(env.services);
        // The first licence button opens the licence file; the second opens registration, tested
        // next.
        boite.cmdLicence[0]->click();
        QCOMPARE(env.bureau.ouvertures,
                 QList<QUrl>{QUrl::fromLocalFile(env.fichier(QStringLiteral("licence.htm")))});
    }

    // The questionnaire opens modally over the box, which stays open behind it.
    void boutonEnregistrement()
    {
        EnvironnementTest env;
        frmApropos boite(env.services);
        boite.show();
        QString fenetreOuverte;
        QWidget *parent = nullptr;
        // click() at 824 blocks while the questionnaire runs modally, so this zero-delay timer
        // runs inside that modal loop. It records the window's title and parent and closes it, so
        // click() can return.
        QTimer::singleShot(0, this, [&] {
            QWidget *modale = QApplication::activeModalWidget();
            if (auto *questionnaire = qobject_cast<frmEnregistrement *>(modale)) {
                fenetreOuverte = questionnaire->windowTitle();
                parent = questionnaire->parentWidget();
            }
            if (modale)
                modale->close();
        });
        boite.cmdLicence[1]->click();
        QCOMPARE(fenetreOuverte, QStringLiteral("Enregistrement de Vigipost"));
        QCOMPARE(parent, &boite);
        QVERIFY(boite.isVisible());
    }

    void infosSystemeDemarreOutilDuSysteme()
    {
        if (QSysInfo::kernelType() != QLatin1String("linux"))
            QSKIP("Le choix de l'outil vaut pour Linux");
        QTemporaryDir dossier;
        // With both tools present, the start at 842 goes to hardinfo.
        creerFichier(dossier.filePath(QStringLiteral("hardinfo")), true);
        creerFichier(dossier.filePath(QStringLiteral("gnome-system-monitor")), true);
        const CheminProgrammes chemin(dossier.path());
        EnvironnementTest env;
        frmApropos boite(env.services);
        boite.cmdSysInfo->click();
        QCOMPARE(env.bureau.demarrages.size(), 1);
        QCOMPARE(env.bureau.demarrages.first().programme, dossier.filePath(QStringLiteral("hardinfo")));
        QVERIFY(env.dialogues.messages.isEmpty());
    }

    void infosSystemeIndisponibles_data()
    {
        QTest::addColumn<bool>("outilPresent");
        QTest::newRow("aucun outil") << false;
        QTest::newRow("démarrage impossible") << true;
    }

    void infosSystemeIndisponibles()
    {
        QFETCH(bool, outilPresent);
        if (QSysInfo::kernelType() != QLatin1String("linux"))
            QSKIP("Le choix de l'outil vaut pour Linux");
        QTemporaryDir dossier;
        // With kinfocenter present and starting set to fail, one start is tried; with no tool none
        // is tried; both end with the same message.
        if (outilPresent)
            creerFichier(dossier.filePath(QStringLiteral("kinfocenter")), true);
        const CheminProgrammes chemin(dossier.path());
        EnvironnementTest env;
        env.bureau.demarrageReussi = false;
        frmApropos boite(env.services);
        boite.cmdSysInfo->click();
        QCOMPARE(env.bureau.demarrages.size(), outilPresent ? 1 : 0);
        QCOMPARE(env.dialogues.messages.size(), 1);
        QCOMPARE(env.dialogues.dernierTexte(),
                 QStringLiteral("Les informations système ne sont pas disponibles actuellement"));
        QCOMPARE(env.dialogues.messages.last().titre, QStringLiteral("Vigipost"));
    }
};

// The box is a widget, so this test needs a full application object and not the GUI-less one.
QTEST_MAIN(TestApropos)
#include "tst_apropos.moc"
