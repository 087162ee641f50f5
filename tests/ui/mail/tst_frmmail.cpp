/*
 * Tests of the mail notification window, driven with time moved by hand rather than by real
 * timers. Contexte builds the window on the fake services of EnvironnementTest, stops its check
 * timer and points the scheduler's clocks at a counter. Each test then calls tic() to advance one
 * second and run the check, calls Timer2_Timer() once per slide step, or emits the scheduler's
 * signals directly to fill the lists and show panels. The fakes record dialogs, opened addresses,
 * program starts and sounds, which the tests compare. Settings must be written in the
 * constructor's callback to be read at load.
 */
#include "store/FichierComptes.h"
#include "tests/support/DoubleClic.h"
#include "tests/support/EnvironnementTest.h"
#include "ui/mail/IconeNotification.h"
#include "ui/mail/frmMail.h"
#include "ui/options/frmOptions.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <functional>
#include <limits>
#include <memory>

namespace {

// Every quit path (panel link, menu entry, second-start action) must show exactly this text, since
// the tests compare it character for character.
const QString QuestionQuitter = QStringLiteral("Êtes-vous sûr(e) de vouloir quitter Vigipost ?");

// The program's context and its notification window, with the real check clock held still and
// the scheduler on clocks of the test's own, so that the test moves time itself.
struct Contexte
{
    // The callback runs before frmMail exists, so the settings and files it writes are the ones
    // the window reads while loading; the default empty function is skipped.
    explicit Contexte(const std::function<void(EnvironnementTest &)> &avantChargement = {})
    {
        if (avantChargement)
            avantChargement(environnement);
        fenetre = std::make_unique<frmMail>(environnement.services);
        // Stopped so that real time never fires the check; tic() calls the slot itself, one test
        // second per call.
        fenetre->findChild<QTimer *>(QStringLiteral("Timer1"))->stop();
        // Both clocks read the same counter, the wall clock plus a fixed offset, so they advance
        // together by exactly what tic() adds. The lambdas capture this, so the Contexte must
        // outlive the window.
        fenetre->planificateur().setHorloge([this] { return temps + 1700000000000; });
        fenetre->planificateur().setHorlogeMonotone([this] { return temps; });
    }

    // A second goes by and the check clock fires.
    void tic()
    {
        // One tic is 1000 ms of both clocks. With the default interval the first tic after
        // construction makes the first decision, and later ones only when the interval has run
        // out.
        temps += 1000;
        fenetre->Timer1_Timer();
    }

    QTimer *Timer2() const { return fenetre->findChild<QTimer *>(QStringLiteral("Timer2")); }
    // Indexed children are found by objectName such as "lstMessages(0)"; list 0 holds the shown
    // lines and list 1 the matching addresses, row for row. A missing name gives a null pointer,
    // not a test failure.
    QListWidget *liste(int index) const
    {
        return fenetre->findChild<QListWidget *>(QStringLiteral("lstMessages(%1)").arg(index));
    }
    QFrame *cadre(int index) const { return fenetre->findChild<QFrame *>(QStringLiteral("cadre(%1)").arg(index)); }
    QLabel *controle(const QString &nom) const { return fenetre->findChild<QLabel *>(nom); }
    IconeNotification &icone() const { return fenetre->iconeNotification(); }
    // Ticks of the slide until the window has reached its place.
    void amener()
    {
        // 18 calls: glissementComplet shows 17 steps that move the window left and an 18th that
        // moves it no further and marks the arrival.
        for (int tick = 0; tick < 18; ++tick)
            fenetre->Timer2_Timer();
        // In this void helper a failing QVERIFY returns only from amener; the calling test goes on
        // to its next line.
        QVERIFY(fenetre->FenetreArrivee());
    }
    // A decision that shows panel 0: no connection at all.
    void decider()
    {
        // With neither a configured nor an active connection the decision lands on panel 0,
        // whatever accounts are stored.
        environnement.connexion.configuree = false;
        environnement.connexion.active = false;
        tic();
    }

    // Starts at 0, so the monotonic clock reads 0 ms until the first tic.
    qint64 temps = 0;
    EnvironnementTest environnement;
    // Declared last so it is destroyed first, while environnement (whose services it was built on)
    // and the counter its clock lambdas read are still alive.
    std::unique_ptr<frmMail> fenetre;
};

QRect ecran()
{
    // All position checks use the primary screen only.
    return QGuiApplication::primaryScreen()->geometry();
}

bool horsDeVue(const QWidget &fenetre)
{
    // QRect::right() is left + width - 1, so right() + 1 is the first column past the screen; the
    // window counts as out of view only when its left edge is there or further right.
    return fenetre.x() >= ecran().right() + 1;
}

bool entierementEnVue(const QWidget &fenetre)
{
    // QRect::contains(QRect) needs the whole window rectangle inside the screen, not just part of
    // it.
    return ecran().contains(fenetre.geometry());
}

// Runs an action that opens a modal window, closes that window as soon as it is open, and tells
// its class.
QString classeFenetreModale(const std::function<void()> &action)
{
    QString classe;
    QTimer surveillance;
    // Polls every 10 ms. While action() blocks in a modal window's event loop this timer still
    // fires there, records the class name and closes the window so that action() can return.
    surveillance.setInterval(10);
    QObject::connect(&surveillance, &QTimer::timeout, [&classe] {
        if (QWidget *modale = QApplication::activeModalWidget()) {
            classe = QString::fromLatin1(modale->metaObject()->className());
            modale->close();
        }
    });
    surveillance.start();
    // If the action opens no modal window and returns at once, the timer never fires and the
    // result stays empty, which touchesDeFonction relies on for F3.
    action();
    return classe;
}

void cliquerLigne(QListWidget *liste, int ligne)
{
    // visualItemRect is in viewport coordinates, so the click goes to the viewport at the row's
    // centre, the way a real click on that row would arrive.
    const QRect zone = liste->visualItemRect(liste->item(ligne));
    QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, zone.center());
}

void survoler(QWidget *controle)
{
    // A buttonless move at (2, 2) inside the control, sent straight to it so that no real cursor
    // is needed; soulignementDesLiens reads the link underline right after each one.
    QMouseEvent survol(QEvent::MouseMove, QPointF(2, 2), controle->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                       Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(controle, &survol);
}

}

// Qt Test runs each private slot as a test; a slot ending in _data supplies the rows for the slot
// of the same name, which reads them with QFETCH.
class TestFrmMail : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chargement();
    void chargementLitLesTemps_data();
    void chargementLitLesTemps();
    void chargementGardeLeFichierDeComptes();
    void tailleFixe();
    void menu();
    void glissementComplet();
    void son_data();
    void son();
    void nouvelleDecisionEnVue();
    void decisionNonAffichee();
    void fermerPendantLArrivee();
    void lignesEtAdresses();
    void clicSurUneLigne_data();
    void clicSurUneLigne();
    void cadres();
    void liensDesCadres();
    void lesOptionsDuMenuSontSuivies();
    void soulignementDesLiens();
    void touchesDeFonction();
    void verifierMaintenant();
    void desactiverDeuxFois();
    void horlogeDeVerification();
    void libellesMessagerie_data();
    void libellesMessagerie();
    void troisCommandesDeLancement_data();
    void troisCommandesDeLancement();
    void quitter();
    void fermerNeQuittePas();
    void actionsDUnSecondDemarrage();
    void clicDroitSurLaFenetre();
    void doubleClicDemarreUneFois_data();
    void doubleClicDemarreUneFois();
    void entreeSurUneLigne();
    void parcoursAuClavier();
};

void TestFrmMail::chargement()
{
    Contexte contexte;
    frmMail &fenetre = *contexte.fenetre;

    // Loading must leave the accounts file at the path the environment gives, holding the text
    // checked next.
    QVERIFY(Services::FichierExiste(contexte.environnement.comptes.chemin()));
    QVERIFY(contexte.environnement.lireComptes().contains("12/12/2026"));
    const Qt::WindowFlags drapeaux = fenetre.windowFlags();
    QVERIFY(drapeaux.testFlag(Qt::FramelessWindowHint));
    QVERIFY(drapeaux.testFlag(Qt::WindowStaysOnTopHint));
    QVERIFY(drapeaux.testFlag(Qt::X11BypassWindowManagerHint));
    QCOMPARE(fenetre.windowType(), Qt::Tool);
    // Sizes come in twips divided by 15 with integer division: 3255 / 15 = 217 px wide, 1900 / 15
    // = 126 px high.
    QCOMPARE(fenetre.size(), QSize(3255 / 15, 1900 / 15));
    QCOMPARE(fenetre.palette().color(QPalette::Window), QColor(Qt::black));
    // Beyond the right edge, its bottom 500 twips above the bottom of the screen.
    QVERIFY(horsDeVue(fenetre));
    // Example on a 1080 px screen at y 0: (1080 × 15 − 1900 − 500) / 15 = 13800 / 15 = 920, so the
    // window spans 920 to 1046, 34 px above the bottom.
    QCOMPARE(fenetre.y(), ecran().y() + (ecran().height() * 15 - 1900 - 500) / 15);

    // With no mail program name stored the default caption is used; the label shows it behind "<-
    // ".
    QCOMPARE(fenetre.libelleMessagerie(), QStringLiteral("Démarrer la messagerie..."));
    QCOMPARE(contexte.controle(QStringLiteral("lblMessagerie"))->text(),
             QStringLiteral("<- Démarrer la messagerie..."));
    // Start state: checking on, both counters at 0, not arrived, and the slide timer idle with 100
    // ms steps.
    QVERIFY(fenetre.planificateur().VerificationActive());
    QVERIFY(!contexte.icone().mnudesactiver()->isChecked());
    QCOMPARE(fenetre.planificateur().CompteurVerification(), 0);
    QCOMPARE(fenetre.CompteurAffichage(), 0);
    QVERIFY(!fenetre.FenetreArrivee());
    QVERIFY(!contexte.Timer2()->isActive());
    QCOMPARE(contexte.Timer2()->interval(), 100);
    // The first decision comes a second after the start.
    QCOMPARE(fenetre.findChild<QTimer *>(QStringLiteral("Timer1"))->interval(), 1000);
    QVERIFY(fenetre.findChild<QTimer *>(QStringLiteral("Timer1"))->isSingleShot());
    // None of the four panels shows before a decision has picked one.
    for (int index = 0; index < 4; ++index)
        QVERIFY(contexte.cadre(index)->isHidden());

    // The first tick makes the first decision.
    QSignalSpy decisions(&fenetre.planificateur(), &Planificateur::decisionTerminee);
    contexte.tic();
    QCOMPARE(decisions.size(), 1);
}

void TestFrmMail::chargementLitLesTemps_data()
{
    QTest::addColumn<QString>("verification");
    QTest::addColumn<QString>("affichage");
    QTest::addColumn<qint32>("intervalle");
    QTest::addColumn<qint32>("duree");

    // The rows show the conversions: the check setting is multiplied by 60 (10 → 600, 1 → 60) and
    // the display setting by 10 (10 → 100, 60 → 600).
    QTest::newRow("defaults") << QStringLiteral("10") << QStringLiteral("10") << 600 << 100;
    QTest::newRow("chosen") << QStringLiteral("1") << QStringLiteral("60") << 60 << 600;
    // Text that is not a whole number, or an empty value, falls back to 10, giving the defaults
    // 600 and 100.
    QTest::newRow("not whole numbers count as 10") << QStringLiteral("abc") << QString() << 600 << 100;
    // 2000000000 × 60 and × 10 both overflow qint32, so each count is clamped to its largest value
    // instead of wrapping.
    QTest::newRow("too large for the counts") << QStringLiteral("2000000000") << QStringLiteral("2000000000")
                                              << std::numeric_limits<qint32>::max()
                                              << std::numeric_limits<qint32>::max();
}

void TestFrmMail::chargementLitLesTemps()
{
    QFETCH(QString, verification);
    QFETCH(QString, affichage);
    QFETCH(qint32, intervalle);
    QFETCH(qint32, duree);

    Contexte contexte([&](EnvironnementTest &environnement) {
        environnement.reglages.ecrire(QStringLiteral("temps verification"), verification);
        environnement.reglages.ecrire(QStringLiteral("temps affichage"), affichage);
    });
    QCOMPARE(contexte.fenetre->planificateur().IntervalleVerification(), intervalle);
    QCOMPARE(contexte.fenetre->DureeAffichage(), duree);
}

void TestFrmMail::chargementGardeLeFichierDeComptes()
{
    // CRLF line ends included, the file's bytes must come back unchanged after loading.
    const QByteArray comptes = "[Perso]\r\nserveur=pop.exemple.fr\r\nverification=OUI\r\n";
    Contexte contexte([&](EnvironnementTest &environnement) { environnement.ecrireComptes(comptes); });
    QCOMPARE(contexte.environnement.lireComptes(), comptes);
}

void TestFrmMail::tailleFixe()
{
    Contexte contexte;
    const QSize taille = contexte.fenetre->size();
    // Neither resize nor setGeometry may change the size; only the position may move.
    contexte.fenetre->resize(600, 400);
    QCOMPARE(contexte.fenetre->size(), taille);
    contexte.fenetre->setGeometry(10, 10, 50, 50);
    QCOMPARE(contexte.fenetre->size(), taille);
}

void TestFrmMail::menu()
{
    Contexte contexte;
    const QMenu *menu = contexte.icone().mnuPrincipal();
    QStringList elements;
    const auto actions = menu->actions();
    for (const QAction *action : actions)
        elements.append(action->objectName() + u'=' + (action->isSeparator() ? QStringLiteral("-") : action->text()));
    // The order is compared exactly, separators included; a new entry or a new position fails
    // here.
    QCOMPARE(elements, (QStringList{
                           QStringLiteral("mnuVerifier=&Vérifier les messages"),
                           QStringLiteral("mnuDemarrer=Démarrer la messagerie..."),
                           QStringLiteral("mnuSep_1=-"),
                           QStringLiteral("mnudesactiver=Dé&sactiver la vérification"),
                           QStringLiteral("mnuParametres=&Options..."),
                           QStringLiteral("mnuSep_2=-"),
                           QStringLiteral("mnuAide=&Aide..."),
                           QStringLiteral("mnuApropos=A &propos de..."),
                           QStringLiteral("mnuSep_3=-"),
                           QStringLiteral("mnuQuitter=&Quitter"),
                       }));
    // The About entry is the menu's default action.
    QCOMPARE(menu->defaultAction(), contexte.icone().mnuApropos());
    QVERIFY(contexte.icone().mnudesactiver()->isCheckable());
    for (const QAction *action : actions)
        QVERIFY(action->isEnabled() && action->isVisible());
}

void TestFrmMail::glissementComplet()
{
    Contexte contexte([](EnvironnementTest &environnement) {
        // A display time of 5 gives 5 × 10 = 50 slide ticks in place.
        environnement.reglages.ecrire(QStringLiteral("temps affichage"), QStringLiteral("5"));
    });
    frmMail &fenetre = *contexte.fenetre;
    const int haut = fenetre.y();
    contexte.decider();
    QVERIFY(contexte.Timer2()->isActive());

    int pas = 0;
    int precedente = fenetre.x();
    // The first call is made before any comparison; the loop counts each call that moves the
    // window left and stops at the first that does not, which is the arrival.
    for (fenetre.Timer2_Timer(); fenetre.x() < precedente; fenetre.Timer2_Timer()) {
        ++pas;
        precedente = fenetre.x();
    }
    QCOMPARE(pas, 17);
    QVERIFY(fenetre.FenetreArrivee());
    QVERIFY(entierementEnVue(fenetre));
    QCOMPARE(fenetre.y(), haut);

    // 50 ticks in place, the arrival included, then 17 steps out.
    const int enPlace = fenetre.x();
    // Ticks 1 to 49 plus the arrival tick make the 50; the window must not move during any of
    // them.
    for (int tick = 1; tick < 50; ++tick)
        fenetre.Timer2_Timer();
    QCOMPARE(fenetre.x(), enPlace);
    // The condition forces at least 17 calls, so a count of exactly 17 shows the window was out of
    // view by the 17th and needed no more.
    for (pas = 0; !horsDeVue(fenetre) || pas < 17; ++pas)
        fenetre.Timer2_Timer();
    QCOMPARE(pas, 17);
    // Out of view, the slide timer still runs; one more tick is needed to stop it.
    QVERIFY(contexte.Timer2()->isActive());
    fenetre.Timer2_Timer();
    QVERIFY(!contexte.Timer2()->isActive());
    QVERIFY(horsDeVue(fenetre));
    QCOMPARE(fenetre.y(), haut);
}

void TestFrmMail::son_data()
{
    // Each "%F" is replaced by the path of a wave file the callback creates, before the setting is
    // written.
    QTest::addColumn<QString>("son");   // "%F": an existing wave file
    QTest::addColumn<int>("sorties");
    QTest::addColumn<bool>("joue");

    QTest::newRow("existing file, one output") << QStringLiteral("%F") << 1 << true;
    QTest::newRow("existing file, two outputs") << QStringLiteral("%F") << 2 << true;
    QTest::newRow("no output") << QStringLiteral("%F") << 0 << false;
    QTest::newRow("no sound chosen") << QString() << 1 << false;
    QTest::newRow("missing file") << QStringLiteral("/nulle/part/absent.wav") << 1 << false;
}

void TestFrmMail::son()
{
    QFETCH(QString, son);
    QFETCH(int, sorties);
    QFETCH(bool, joue);

    QString fichier;
    Contexte contexte([&](EnvironnementTest &environnement) {
        fichier = environnement.fichier(QStringLiteral("arrivee.wav"));
        QFile wave(fichier);
        QVERIFY(wave.open(QIODevice::WriteOnly));
        // Four bytes are enough: the fake player only records the path it is asked to play.
        wave.write("RIFF");
        son.replace(QStringLiteral("%F"), fichier);
        environnement.reglages.ecrire(QStringLiteral("son"), son);
        environnement.son.sorties = sorties;
    });
    contexte.decider();
    // 17 slide steps play nothing; the sound comes with the 18th tick, the arrival.
    for (int tick = 0; tick < 17; ++tick)
        contexte.fenetre->Timer2_Timer();
    QVERIFY(contexte.environnement.son.joues.isEmpty());
    contexte.fenetre->Timer2_Timer();
    // One output or two, the file is played once; no output, no sound setting or a missing file
    // plays nothing.
    QCOMPARE(contexte.environnement.son.joues, joue ? QStringList{fichier} : QStringList());
    // None of the cases that play nothing shows a message either.
    QVERIFY(contexte.environnement.dialogues.messages.isEmpty());
}

void TestFrmMail::nouvelleDecisionEnVue()
{
    Contexte contexte([](EnvironnementTest &environnement) {
        QFile wave(environnement.fichier(QStringLiteral("arrivee.wav")));
        QVERIFY(wave.open(QIODevice::WriteOnly));
        environnement.reglages.ecrire(QStringLiteral("son"), wave.fileName());
    });
    frmMail &fenetre = *contexte.fenetre;
    // An interval of 1 makes the next tic a new decision even while the window is in view.
    fenetre.planificateur().setIntervalleVerification(1);
    contexte.decider();
    contexte.amener();
    for (int tick = 0; tick < 40; ++tick)
        fenetre.Timer2_Timer();
    // 40 ticks after the arrival the display counter reads 40.
    QCOMPARE(fenetre.CompteurAffichage(), 40);
    const int enPlace = fenetre.x();

    contexte.tic();
    // A new decision while in view resets the counter to 0 and clears the arrival, but does not
    // move the window.
    QCOMPARE(fenetre.CompteurAffichage(), 0);
    QVERIFY(!fenetre.FenetreArrivee());
    fenetre.Timer2_Timer();
    // The next tick counts as a fresh arrival: the sound plays a second time and the window stays
    // where it was.
    QCOMPARE(contexte.environnement.son.joues.size(), 2);
    QCOMPARE(fenetre.x(), enPlace);
    // The window then stays a full DureeAffichage ticks, counting that arrival tick, before its
    // first step out.
    for (int tick = 1; tick < fenetre.DureeAffichage(); ++tick)
        fenetre.Timer2_Timer();
    QCOMPARE(fenetre.x(), enPlace);
    fenetre.Timer2_Timer();
    QVERIFY(fenetre.x() > enPlace);
}

void TestFrmMail::decisionNonAffichee()
{
    Contexte contexte([](EnvironnementTest &environnement) {
        // With this setting at "1" the decision still selects panel 0, but the window neither
        // slides nor comes into view.
        environnement.reglages.ecrire(QStringLiteral("affichage zero message"), QStringLiteral("1"));
    });
    contexte.decider();
    QVERIFY(!contexte.Timer2()->isActive());
    // isVisibleTo is used because the window itself is never shown here.
    QVERIFY(contexte.cadre(0)->isVisibleTo(contexte.fenetre.get()));
    QVERIFY(horsDeVue(*contexte.fenetre));
}

void TestFrmMail::fermerPendantLArrivee()
{
    Contexte contexte;
    contexte.fenetre->show();
    contexte.decider();
    // 8 of the 17 steps leave the window half way in, partly on screen.
    for (int tick = 0; tick < 8; ++tick)
        contexte.fenetre->Timer2_Timer();
    QVERIFY(!horsDeVue(*contexte.fenetre));

    QLabel *fermer = contexte.controle(QStringLiteral("imgFermer"));
    QCOMPARE(fermer->toolTip(), QStringLiteral("Fermer la fenêtre"));
    QTest::mouseClick(fermer, Qt::LeftButton);
    // Closing mid-slide puts the window back out of view at once, stops the slide and clears the
    // counter and the arrival flag.
    QVERIFY(horsDeVue(*contexte.fenetre));
    QVERIFY(!contexte.Timer2()->isActive());
    QCOMPARE(contexte.fenetre->CompteurAffichage(), 0);
    QVERIFY(!contexte.fenetre->FenetreArrivee());

    // The next decision brings it in again.
    contexte.fenetre->planificateur().verifierMaintenant();
    contexte.tic();
    contexte.amener();
    QVERIFY(entierementEnVue(*contexte.fenetre));
}

void TestFrmMail::lignesEtAdresses()
{
    Contexte contexte;
    Planificateur &planificateur = contexte.fenetre->planificateur();
    Q_EMIT planificateur.ligneAjoutee(QStringLiteral("Ancien [1 message reçu]"), QStringLiteral("xxx"));
    // listesVidees empties both lists, so only the lines added after it remain.
    Q_EMIT planificateur.listesVidees();
    Q_EMIT planificateur.ligneAjoutee(QStringLiteral("Perso [2 messages reçus]"), QStringLiteral("xxx"));
    Q_EMIT planificateur.ligneAjoutee(QStringLiteral("Travail* [ERREUR: passe incorrect]"),
                                      QStringLiteral("https://courrier.exemple.fr/"));

    const auto textes = [](const QListWidget *liste) {
        QStringList lignes;
        for (int ligne = 0; ligne < liste->count(); ++ligne)
            lignes.append(liste->item(ligne)->text());
        return lignes;
    };
    QCOMPARE(textes(contexte.liste(0)), (QStringList{QStringLiteral("Perso [2 messages reçus]"),
                                                      QStringLiteral("Travail* [ERREUR: passe incorrect]")}));
    // Each address goes to list 1 at the same row as its line in list 0; "xxx" is stored like any
    // other address.
    QCOMPARE(textes(contexte.liste(1)), (QStringList{QStringLiteral("xxx"), QStringLiteral("https://courrier.exemple.fr/")}));
    // The addresses are kept below the window's bottom edge, out of sight.
    QVERIFY(contexte.liste(1)->geometry().top() >= contexte.fenetre->height());
    QCOMPARE(contexte.liste(0)->toolTip(), QStringLiteral("Liste des messages reçus"));
    QCOMPARE(contexte.liste(0)->palette().color(QPalette::Text), QColor(Qt::yellow));
}

void TestFrmMail::clicSurUneLigne_data()
{
    QTest::addColumn<QString>("adresse");
    // The click opens an address only when the stored text parses as a web address.
    QTest::addColumn<QString>("ouverte");   // "" when nothing is opened
    QTest::addColumn<QString>("message");   // "" when nothing is said

    QTest::newRow("no address") << QStringLiteral("xxx") << QString() << QString();
    QTest::newRow("web address") << QStringLiteral("https://courrier.exemple.fr/boite")
                                 << QStringLiteral("https://courrier.exemple.fr/boite") << QString();
    // Text that is not an address opens nothing and shows this information message, CRLF included.
    QTest::newRow("not an address") << QStringLiteral("courrier exemple")  << QString()
                                    << QStringLiteral("L' URL associée au compte est incorrecte.\r\nURL: courrier exemple");
}

void TestFrmMail::clicSurUneLigne()
{
    QFETCH(QString, adresse);
    QFETCH(QString, ouverte);
    QFETCH(QString, message);

    Contexte contexte;
    contexte.fenetre->show();
    // The window must be shown and exposed so that the mouse click reaches the list's viewport.
    QVERIFY(QTest::qWaitForWindowExposed(contexte.fenetre.get()));
    Planificateur &planificateur = contexte.fenetre->planificateur();
    Q_EMIT planificateur.ligneAjoutee(QStringLiteral("Autre*"), QStringLiteral("https://autre.exemple.fr/"));
    Q_EMIT planificateur.ligneAjoutee(QStringLiteral("Compte*"), adresse);

    cliquerLigne(contexte.liste(0), 1);
    // Clicking row 1 of list 0 makes row 1 of list 1 current; the address is read from there.
    QCOMPARE(contexte.liste(1)->currentRow(), 1);
    const FauxBureau &bureau = contexte.environnement.bureau;
    QCOMPARE(bureau.ouvertures, ouverte.isEmpty() ? QList<QUrl>() : QList<QUrl>{QUrl(ouverte)});
    const FauxDialogues &dialogues = contexte.environnement.dialogues;
    QCOMPARE(dialogues.dernierTexte(), message);
    if (!message.isEmpty())
        QCOMPARE(dialogues.messages.last().icone, Dialogues::Icone::Information);

    // The same line clicked again does the same again.
    cliquerLigne(contexte.liste(0), 1);
    // A second click opens the address again, so the count doubles for a web address and stays 0
    // otherwise.
    QCOMPARE(bureau.ouvertures.size(), ouverte.isEmpty() ? 0 : 2);
}

void TestFrmMail::cadres()
{
    Contexte contexte;
    Planificateur &planificateur = contexte.fenetre->planificateur();
    const QStringList secondesLignes = {
        QStringLiteral("Cliquez          pour quitter le programme."),
        QStringLiteral("Cliquez          pour modifier les options."),
        QStringLiteral("Cliquez        pour activer votre connexion."),
        QStringLiteral("Cliquez          pour modifier les options."),
    };
    const QStringList infoBulles = {QStringLiteral("Quitter le programme"), QStringLiteral("Modifier les options"),
                                    QStringLiteral("Activer la connexion Internet"),
                                    QStringLiteral("Modifier les options")};
    for (int index = 0; index < 4; ++index) {
        // cadresMasques hides all panels first, so after cadreAffiche exactly one of the four is
        // visible.
        Q_EMIT planificateur.cadresMasques();
        Q_EMIT planificateur.cadreAffiche(index);
        for (int autre = 0; autre < 4; ++autre)
            QCOMPARE(contexte.cadre(autre)->isVisibleTo(contexte.fenetre.get()), autre == index);
        QFrame *cadre = contexte.cadre(index);
        // Every panel has the same rectangle: 300 / 15 = 20 px from the top, 217 px wide, 1515 /
        // 15 = 101 px high.
        QCOMPARE(cadre->geometry(), QRect(0, 300 / 15, 3255 / 15, 1515 / 15));
        const auto textes = cadre->findChildren<QLabel *>(QStringLiteral("lblInformation"));
        QCOMPARE(textes.size(), 2);
        // The spaces inside the second line are compared exactly.
        QCOMPARE(textes.at(1)->text(), secondesLignes.at(index));
        QCOMPARE(textes.at(0)->toolTip(), QStringLiteral("Message d'information"));
        const QLabel *lien = contexte.controle(QStringLiteral("lblQuitter(%1)").arg(index));
        QCOMPARE(lien->text(), QStringLiteral("ICI"));
        QCOMPARE(lien->toolTip(), infoBulles.at(index));
        // The "ICI" link lies inside its own panel: panel 0 quits, panels 1 and 3 open the
        // options, panel 2 activates the connection.
        QCOMPARE(lien->parentWidget(), cadre);
    }
    QVERIFY(contexte.cadre(2)->findChild<QLabel *>(QStringLiteral("lblInformation"))
                ->text().startsWith(QStringLiteral("Il existe une connexion Internet mais, celle-ci")));
    Q_EMIT planificateur.cadresMasques();
    for (int index = 0; index < 4; ++index)
        QVERIFY(!contexte.cadre(index)->isVisibleTo(contexte.fenetre.get()));
}

void TestFrmMail::liensDesCadres()
{
    Contexte contexte;
    const auto cliquerLien = [&](int index) {
        QTest::mouseClick(contexte.controle(QStringLiteral("lblQuitter(%1)").arg(index)), Qt::LeftButton);
    };
    // dechargee is emitted only once quitting is confirmed.
    QSignalSpy dechargee(contexte.fenetre.get(), &frmMail::dechargee);

    cliquerLien(2);
    // Link 2 asks the fake connection to activate once, with no dialog.
    QCOMPARE(contexte.environnement.connexion.activations, 1);
    QCOMPARE(classeFenetreModale([&] { cliquerLien(1); }), QStringLiteral("frmOptions"));
    QCOMPARE(classeFenetreModale([&] { cliquerLien(3); }), QStringLiteral("frmOptions"));

    // With no queued answer the question does not lead to quitting.
    cliquerLien(0);
    QCOMPARE(contexte.environnement.dialogues.dernierTexte(), QuestionQuitter);
    QCOMPARE(dechargee.size(), 0);
    // A queued true answers yes to the next question, so the second click quits.
    contexte.environnement.dialogues.reponses.enqueue(true);
    cliquerLien(0);
    QCOMPARE(dechargee.size(), 1);
}

// What the options window opened from the menu saves reaches the window: the mail program's
// captions, the display time and the check interval.
void TestFrmMail::lesOptionsDuMenuSontSuivies()
{
    Contexte contexte;
    frmMail &fenetre = *contexte.fenetre;
    // Written after load, this name reaches the window only through the options window's signal.
    contexte.environnement.reglages.ecrire(QStringLiteral("nom messagerie"), QStringLiteral("Autre"));
    QTimer surveillance;
    surveillance.setInterval(10);
    connect(&surveillance, &QTimer::timeout, this, [] {
        auto *options = qobject_cast<frmOptions *>(QApplication::activeModalWidget());
        if (!options)
            return;
        // messagerieEnregistree makes the window reread the name from the settings and rebuild its
        // captions.
        Q_EMIT options->messagerieEnregistree();
        // These values are applied as they come: 250 becomes the display time and 420 the
        // interval, with no ×10 or ×60.
        Q_EMIT options->parametresEnregistres(250, 420);
        options->close();
    });
    surveillance.start();

    contexte.icone().mnuParametres()->trigger();
    QCOMPARE(fenetre.libelleMessagerie(), QStringLiteral("Démarrer Autre..."));
    QCOMPARE(fenetre.DureeAffichage(), 250);
    QCOMPARE(fenetre.planificateur().IntervalleVerification(), 420);
}

void TestFrmMail::soulignementDesLiens()
{
    Contexte contexte;
    const auto souligne = [&](int index) {
        return contexte.controle(QStringLiteral("lblQuitter(%1)").arg(index))->font().underline();
    };
    // Hovering a link underlines it; hovering another link or the panel removes the underline.
    survoler(contexte.controle(QStringLiteral("lblQuitter(1)")));
    QVERIFY(souligne(1));
    survoler(contexte.controle(QStringLiteral("lblQuitter(3)")));
    QVERIFY(!souligne(1));
    QVERIFY(souligne(3));
    survoler(contexte.cadre(3));
    QVERIFY(!souligne(3));

    // Over the panel's texts is over the panel.
    survoler(contexte.controle(QStringLiteral("lblQuitter(0)")));
    QVERIFY(souligne(0));
    // The panel's information label counts as the panel itself, so hovering it removes the link's
    // underline.
    survoler(contexte.cadre(0)->findChild<QLabel *>(QStringLiteral("lblInformation")));
    QVERIFY(!souligne(0));
}

void TestFrmMail::touchesDeFonction()
{
    Contexte contexte;
    // The window sees the keys before its controls: F1 on the list still opens the help page.
    QTest::keyClick(contexte.liste(0), Qt::Key_F1);
    // Without aide.htm, F1 shows one critical message and opens nothing.
    QCOMPARE(contexte.environnement.dialogues.messages.size(), 1);
    QVERIFY(contexte.environnement.dialogues.dernierTexte().startsWith(
        QStringLiteral("Fichier d'aide <aide.htm> introuvable.")));
    QCOMPARE(contexte.environnement.dialogues.messages.last().icone, Dialogues::Icone::Critique);

    // An empty file is enough; F1 then opens it as a local file address.
    QFile aide(contexte.environnement.fichier(QStringLiteral("aide.htm")));
    QVERIFY(aide.open(QIODevice::WriteOnly));
    aide.close();
    QTest::keyClick(contexte.fenetre.get(), Qt::Key_F1);
    QCOMPARE(contexte.environnement.bureau.ouvertures, QList<QUrl>{QUrl::fromLocalFile(aide.fileName())});

    // F2 opens the About window, even when pressed on the list.
    QCOMPARE(classeFenetreModale([&] { QTest::keyClick(contexte.liste(0), Qt::Key_F2); }),
             QStringLiteral("frmApropos"));
    // F3 opens no modal window, so the class stays empty.
    QCOMPARE(classeFenetreModale([&] { QTest::keyClick(contexte.fenetre.get(), Qt::Key_F3); }), QString());
}

void TestFrmMail::verifierMaintenant()
{
    Contexte contexte;
    frmMail &fenetre = *contexte.fenetre;
    QSignalSpy decisions(&fenetre.planificateur(), &Planificateur::decisionTerminee);
    contexte.decider();
    QCOMPARE(decisions.size(), 1);
    // 5 steps leave the window part way in; its position is kept to check the stop below.
    for (int tick = 0; tick < 5; ++tick)
        fenetre.Timer2_Timer();
    const int position = fenetre.x();
    contexte.tic();
    // With the default 600 s interval a second tic makes no new decision.
    QCOMPARE(decisions.size(), 1);

    // Checking is turned off first, to show that checking now turns it back on.
    contexte.icone().mnudesactiver()->trigger();
    contexte.icone().mnuVerifier()->trigger();
    QVERIFY(!contexte.icone().mnudesactiver()->isChecked());
    QVERIFY(fenetre.planificateur().VerificationActive());
    QCOMPARE(fenetre.planificateur().CompteurVerification(), 0);
    // The slide stops where the window stands.
    QVERIFY(!contexte.Timer2()->isActive());
    QCOMPARE(fenetre.x(), position);
    // Checking now does not decide at once; the decision waits for the next tic.
    QCOMPARE(decisions.size(), 1);

    contexte.tic();
    QCOMPARE(decisions.size(), 2);
    // That decision starts the slide again.
    QVERIFY(contexte.Timer2()->isActive());
}

void TestFrmMail::desactiverDeuxFois()
{
    Contexte contexte;
    frmMail &fenetre = *contexte.fenetre;
    QAction *desactiver = contexte.icone().mnudesactiver();
    // An interval of 1 would make every tic a decision, so the absence of one below can only come
    // from the suspension.
    fenetre.planificateur().setIntervalleVerification(1);
    QSignalSpy decisions(&fenetre.planificateur(), &Planificateur::decisionTerminee);

    desactiver->trigger();
    QVERIFY(desactiver->isChecked());
    QVERIFY(!fenetre.planificateur().VerificationActive());
    contexte.tic();
    QCOMPARE(decisions.size(), 0);

    desactiver->trigger();
    QVERIFY(!desactiver->isChecked());
    QVERIFY(fenetre.planificateur().VerificationActive());
    // Toggling back leaves the caption unchanged; it does not switch to an "activate" text.
    QCOMPARE(desactiver->text(), QStringLiteral("Dé&sactiver la vérification"));
    contexte.tic();
    QCOMPARE(decisions.size(), 1);
}

// Timer1 runs only toward the next decision: set to it, stopped while checking is suspended.
void TestFrmMail::horlogeDeVerification()
{
    Contexte contexte;
    frmMail &fenetre = *contexte.fenetre;
    QTimer *Timer1 = fenetre.findChild<QTimer *>(QStringLiteral("Timer1"));
    contexte.decider();
    QVERIFY(Timer1->isActive());
    // Nothing here tells of a sleep: the timer looks at the clocks once a minute.
    QCOMPARE(Timer1->interval(), int(Planificateur::VeilleSansServiceMs));
    QCOMPARE(Timer1->timerType(), Qt::VeryCoarseTimer);

    contexte.icone().mnudesactiver()->trigger();
    // Suspending checks stops Timer1 and resuming starts it again.
    QVERIFY(!Timer1->isActive());
    contexte.icone().mnudesactiver()->trigger();
    QVERIFY(Timer1->isActive());

    contexte.icone().mnuVerifier()->trigger();
    QVERIFY(Timer1->isActive());
    // Checking now sets Timer1 to 0 ms, coarse, so the decision runs on the next event loop pass.
    QCOMPARE(Timer1->interval(), 0);
    QCOMPARE(Timer1->timerType(), Qt::CoarseTimer);
}

void TestFrmMail::libellesMessagerie_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("libelle");

    // An empty name gives the default caption; a name gives "Démarrer <name>...".
    QTest::newRow("no name") << QString() << QStringLiteral("Démarrer la messagerie...");
    QTest::newRow("a name") << QStringLiteral("Courrier Pro") << QStringLiteral("Démarrer Courrier Pro...");
}

void TestFrmMail::libellesMessagerie()
{
    QFETCH(QString, nom);
    QFETCH(QString, libelle);

    Contexte contexte([&](EnvironnementTest &environnement) {
        environnement.reglages.ecrire(QStringLiteral("nom messagerie"), nom);
    });
    frmMail &fenetre = *contexte.fenetre;
    const QLabel *etiquette = contexte.controle(QStringLiteral("lblMessagerie"));
    QCOMPARE(fenetre.libelleMessagerie(), libelle);
    QCOMPARE(contexte.icone().mnuDemarrer()->text(), libelle);
    // The label, the menu entry and libelleMessagerie all carry the same caption, the label with
    // "<- " in front.
    QCOMPARE(etiquette->text(), QStringLiteral("<- ") + libelle);

    // Only the caption rule changes the captions, not the settings themselves.
    contexte.environnement.reglages.ecrire(QStringLiteral("nom messagerie"), QStringLiteral("Autre"));
    QCOMPARE(fenetre.libelleMessagerie(), libelle);
    fenetre.MettreAJourLibellesMessagerie();
    QCOMPARE(fenetre.libelleMessagerie(), QStringLiteral("Démarrer Autre..."));
    QCOMPARE(etiquette->text(), QStringLiteral("<- Démarrer Autre..."));
}

void TestFrmMail::troisCommandesDeLancement_data()
{
    QTest::addColumn<QString>("commande");
    QTest::newRow("menu") << QStringLiteral("mnuDemarrer");
    QTest::newRow("picture") << QStringLiteral("imgMessagerie");
    QTest::newRow("label") << QStringLiteral("lblMessagerie");
}

void TestFrmMail::troisCommandesDeLancement()
{
    QFETCH(QString, commande);

    const QString programme = QStringLiteral("/bin/sh");
    Contexte contexte([&](EnvironnementTest &environnement) {
        // The program path alone is not enough: with no name stored nothing counts as chosen and
        // nothing starts.
        environnement.reglages.ecrire(QStringLiteral("chemin messagerie"), programme);
        environnement.reglages.ecrire(QStringLiteral("ligne commande messagerie"), QStringLiteral("-c \"exit 0\""));
    });
    const auto lancer = [&] {
        if (commande == QLatin1String("mnuDemarrer"))
            contexte.icone().mnuDemarrer()->trigger();
        else
            QTest::mouseClick(contexte.controle(commande), Qt::LeftButton);
    };
    QCOMPARE(contexte.controle(QStringLiteral("imgMessagerie"))->toolTip(),
             QStringLiteral("Démarrer le programme de messagerie"));

    // No name stored: the caption is the default and nothing counts as chosen.
    lancer();
    // None of the three commands starts the program; each shows the message instead.
    QVERIFY(contexte.environnement.bureau.demarrages.isEmpty());
    QVERIFY(contexte.environnement.dialogues.dernierTexte().startsWith(
        QStringLiteral("Aucun programme de messagerie n'a été choisi.")));

    contexte.environnement.reglages.ecrire(QStringLiteral("nom messagerie"), QStringLiteral("Coquille"));
    // The captions are rebuilt only by this call, after the name is written.
    contexte.fenetre->MettreAJourLibellesMessagerie();
    lancer();
    QCOMPARE(contexte.environnement.bureau.demarrages.size(), 1);
    QCOMPARE(contexte.environnement.bureau.demarrages.first().programme, programme);
    // The command line is split like a shell would: the quotes go and "exit 0" stays one argument.
    QCOMPARE(contexte.environnement.bureau.demarrages.first().arguments,
             (QStringList{QStringLiteral("-c"), QStringLiteral("exit 0")}));
}

void TestFrmMail::quitter()
{
    Contexte contexte;
    QSignalSpy dechargee(contexte.fenetre.get(), &frmMail::dechargee);
    QAction *quitter = contexte.icone().mnuQuitter();
    contexte.fenetre->show();

    quitter->trigger();
    QCOMPARE(contexte.environnement.dialogues.messages.size(), 1);
    QCOMPARE(contexte.environnement.dialogues.messages.first().texte, QuestionQuitter);
    // The question carries the program name as its title.
    QCOMPARE(contexte.environnement.dialogues.messages.first().titre, QStringLiteral("Vigipost"));
    QCOMPARE(dechargee.size(), 0);
    QVERIFY(contexte.fenetre->isVisible());

    contexte.environnement.dialogues.reponses.enqueue(true);
    quitter->trigger();
    QCOMPARE(dechargee.size(), 1);
    // Once quitting is confirmed the window is hidden as well as dechargee emitted.
    QVERIFY(!contexte.fenetre->isVisible());
}

void TestFrmMail::fermerNeQuittePas()
{
    Contexte contexte;
    QSignalSpy dechargee(contexte.fenetre.get(), &frmMail::dechargee);
    contexte.fenetre->show();
    // close() returns false: the close is refused, the window stays visible and nothing quits.
    QVERIFY(!contexte.fenetre->close());
    QVERIFY(contexte.fenetre->isVisible());
    QCOMPARE(dechargee.size(), 0);
}

// A second start's actions are the menu's own: a check at the next tick, the options window,
// the question before quitting.
void TestFrmMail::actionsDUnSecondDemarrage()
{
    Contexte contexte;
    frmMail &fenetre = *contexte.fenetre;
    QSignalSpy decisions(&fenetre.planificateur(), &Planificateur::decisionTerminee);
    contexte.decider();
    fenetre.Timer2_Timer();
    // A decision and a slide step have run and checking is off before the second-start action.
    contexte.icone().mnudesactiver()->trigger();

    // Like the menu's check: checking is back on and the slide stops, and the decision waits for
    // the next tic.
    fenetre.executerAction(ActionProgramme::Verifier);
    QVERIFY(!contexte.icone().mnudesactiver()->isChecked());
    QVERIFY(fenetre.planificateur().VerificationActive());
    QVERIFY(!contexte.Timer2()->isActive());
    contexte.tic();
    // Two decisions: the one from decider and the one from the tic after the action.
    QCOMPARE(decisions.size(), 2);

    QCOMPARE(classeFenetreModale([&] { fenetre.executerAction(ActionProgramme::Options); }),
             QStringLiteral("frmOptions"));

    QSignalSpy dechargee(&fenetre, &frmMail::dechargee);
    // Quitting asks first; only a queued yes quits.
    fenetre.executerAction(ActionProgramme::Quitter);
    QCOMPARE(contexte.environnement.dialogues.dernierTexte(), QuestionQuitter);
    QCOMPARE(dechargee.size(), 0);
    contexte.environnement.dialogues.reponses.enqueue(true);
    fenetre.executerAction(ActionProgramme::Quitter);
    QCOMPARE(dechargee.size(), 1);
}

// Without a notification area, the window is the way to the menu: a right click anywhere on it,
// its controls included, opens the icon's menu there.
void TestFrmMail::clicDroitSurLaFenetre()
{
    Contexte contexte;
    contexte.fenetre->show();
    QMenu *menu = contexte.icone().mnuPrincipal();
    // The window, the list's viewport and a label; each gets the event directly at local point (3,
    // 3).
    for (QWidget *cible : {static_cast<QWidget *>(contexte.fenetre.get()), contexte.liste(0)->viewport(),
                           static_cast<QWidget *>(contexte.controle(QStringLiteral("lblMessagerie")))}) {
        const QPoint point = cible->mapToGlobal(QPoint(3, 3));
        QContextMenuEvent clicDroit(QContextMenuEvent::Mouse, QPoint(3, 3), point);
        QApplication::sendEvent(cible, &clicDroit);
        // QTRY_VERIFY keeps polling, up to its timeout, until the menu has opened; it is closed
        // again before the next target.
        QTRY_VERIFY(menu->isVisible());
        menu->close();
        QTRY_VERIFY(!menu->isVisible());
    }
}

void TestFrmMail::doubleClicDemarreUneFois_data()
{
    QTest::addColumn<QString>("commande");
    QTest::newRow("picture") << QStringLiteral("imgMessagerie");
    QTest::newRow("label") << QStringLiteral("lblMessagerie");
}

// A double-click on the picture or the label starts one mail program, not two.
void TestFrmMail::doubleClicDemarreUneFois()
{
    QFETCH(QString, commande);
    Contexte contexte([](EnvironnementTest &environnement) {
        environnement.reglages.ecrire(QStringLiteral("chemin messagerie"), QStringLiteral("/bin/true"));
        environnement.reglages.ecrire(QStringLiteral("nom messagerie"), QStringLiteral("Vrai"));
    });
    // doubleCliquer comes from the tests' support files; the fake desktop must record only one
    // start for the pair of clicks.
    doubleCliquer(contexte.controle(commande));
    QCOMPARE(contexte.environnement.bureau.demarrages.size(), 1);
}

// Enter on a result line does what a click does.
void TestFrmMail::entreeSurUneLigne()
{
    Contexte contexte;
    Planificateur &planificateur = contexte.fenetre->planificateur();
    Q_EMIT planificateur.ligneAjoutee(QStringLiteral("Perso"), QStringLiteral("xxx"));
    Q_EMIT planificateur.ligneAjoutee(QStringLiteral("Travail*"), QStringLiteral("https://courrier.exemple.fr/"));
    // Row 1 is made current without a click, so only the Return key can open its address.
    contexte.liste(0)->setCurrentRow(1);
    QTest::keyClick(contexte.liste(0), Qt::Key_Return);
    QCOMPARE(contexte.environnement.bureau.ouvertures,
             QList<QUrl>{QUrl(QStringLiteral("https://courrier.exemple.fr/"))});
}

// Activated, the window gives the keyboard to the results first; Tab then reaches the close
// picture, the mail program's caption (its picture shares the stop) and the panel's link, and
// Space acts on each.
void TestFrmMail::parcoursAuClavier()
{
    Contexte contexte([](EnvironnementTest &environnement) {
        environnement.reglages.ecrire(QStringLiteral("chemin messagerie"), QStringLiteral("/bin/true"));
        environnement.reglages.ecrire(QStringLiteral("nom messagerie"), QStringLiteral("Vrai"));
    });
    frmMail &fenetre = *contexte.fenetre;
    fenetre.show();
    fenetre.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&fenetre));
    // Once activated, the results list holds the focus.
    QCOMPARE(QApplication::focusWidget(), contexte.liste(0));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), contexte.controle(QStringLiteral("imgFermer")));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), contexte.controle(QStringLiteral("lblMessagerie")));
    // Space on the caption starts the mail program, which the stored name and path allow.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QCOMPARE(contexte.environnement.bureau.demarrages.size(), 1);

    // The decision shows panel 0, which puts its link into the Tab chain after the caption.
    contexte.decider();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), contexte.controle(QStringLiteral("lblQuitter(0)")));
    // Return on the panel 0 link asks the quit question.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(contexte.environnement.dialogues.dernierTexte(), QuestionQuitter);
}

// QTEST_MAIN creates the application and runs the private slots in order; the .moc include is
// needed because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestFrmMail)
#include "tst_frmmail.moc"
