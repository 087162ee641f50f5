/*
 * Tests Glissement, which moves a window on each call to avancer: in from the screen's right edge,
 * held in place for the set duration, then back out to the edge. Each call returns an Etape, and
 * gauche gives the window's left edge after the call. The parcourir helper runs one whole slide
 * and tallies its ticks, so each test can check the step counts and the positions. The tests call
 * setDureeAffichage, then sortir, then avancer on every tick. recommencer and a second sortir can
 * come in at any point of the slide.
 */
#include "ui/mail/Glissement.h"

#include <QTest>

namespace {

// Width of the sliding window, in the same twips as the screen widths below, which every test
// gives as pixels times 15.
constexpr int LargeurFenetre = 3255;

// What one whole slide looked like, tick by tick.
struct Parcours
{
    // Ticks that returned Arrivant, that is, the moves in before the arrival.
    int pasEntree = 0;
    // Left edge after the first tick that is not Arrivant, which is the arrival tick.
    int positionArret = 0;
    int ticksEnPlace = 0;   // the arrival tick and the ticks that hold
    // Ticks after the arrival whose left edge differs from positionArret. The tick that returns
    // Terminee is not counted.
    int pasSortie = 0;
    // Left edge read once avancer has returned Terminee.
    int positionFinale = 0;
};

// Calls avancer with one screen width until it returns Terminee and files each tick under one
// field. The tick that ends the Arrivant run is read in the second loop, where gauche equals
// positionArret, so it counts as held. That is why a duration of 0 still gives ticksEnPlace 1.
Parcours parcourir(Glissement &glissement, int largeurEcran)
{
    Parcours parcours;
    Glissement::Etape etape = glissement.avancer(largeurEcran);
    for (; etape == Glissement::Etape::Arrivant; etape = glissement.avancer(largeurEcran))
        ++parcours.pasEntree;
    parcours.positionArret = glissement.gauche();
    for (; etape != Glissement::Etape::Terminee; etape = glissement.avancer(largeurEcran)) {
        if (glissement.gauche() == parcours.positionArret)
            ++parcours.ticksEnPlace;
        else
            ++parcours.pasSortie;
    }
    parcours.positionFinale = glissement.gauche();
    return parcours;
}

}

class TestGlissement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void parcoursComplet_data();
    void parcoursComplet();
    void nouvelleDecisionEnPlaceRejoueEtRecommence();
    void nouvelleDecisionPendantLaSortieRamene();
    void fermerPendantLEntree();
};

void TestGlissement::parcoursComplet_data()
{
    QTest::addColumn<int>("largeurEcran");
    QTest::addColumn<qint32>("duree");
    QTest::addColumn<int>("ticksEnPlace");

    // The row names read 100 ticks as 10 s.
    QTest::newRow("1024 px, 10 s") << 1024 * 15 << 100 << 100;
    QTest::newRow("1920 px, 60 s") << 1920 * 15 << 600 << 600;
    QTest::newRow("800 px, 5 s") << 800 * 15 << 50 << 50;
    // Zero and one both give a single held tick, the arrival tick itself.
    QTest::newRow("0 s: leaves on the tick after it arrives") << 1024 * 15 << 0 << 1;
    QTest::newRow("one tick") << 1024 * 15 << 1 << 1;
}

void TestGlissement::parcoursComplet()
{
    QFETCH(int, largeurEcran);
    QFETCH(qint32, duree);
    QFETCH(int, ticksEnPlace);

    Glissement glissement(LargeurFenetre);
    glissement.setDureeAffichage(duree);
    // sortir sets the window at the screen's edge before the first tick, as fermerPendantLEntree
    // checks.
    glissement.sortir(largeurEcran);

    const Parcours parcours = parcourir(glissement, largeurEcran);
    QCOMPARE(parcours.pasEntree, 17);
    // First row worked through: 15360 - 3400 = 11960 for the left edge, and 11960 + 3255 = 15215
    // for the right edge, which is 145 short of 15360.
    QCOMPARE(parcours.positionArret, largeurEcran - 3400);
    // The right edge stays 145 twips short of the screen's edge: fully in view.
    QCOMPARE(largeurEcran - (parcours.positionArret + LargeurFenetre), 145);
    QCOMPARE(parcours.ticksEnPlace, ticksEnPlace);
    // The way out takes as many steps as the way in and ends on the screen's edge.
    QCOMPARE(parcours.pasSortie, 17);
    QCOMPARE(parcours.positionFinale, largeurEcran);
    // Once the slide ends, the window no longer counts as arrived.
    QVERIFY(!glissement.FenetreArrivee());
}

void TestGlissement::nouvelleDecisionEnPlaceRejoueEtRecommence()
{
    const int ecran = 1024 * 15;
    Glissement glissement(LargeurFenetre);
    glissement.setDureeAffichage(100);
    glissement.sortir(ecran);
    while (glissement.avancer(ecran) != Glissement::Etape::Arrivee) {}
    for (int tick = 0; tick < 60; ++tick)
        QCOMPARE(glissement.avancer(ecran), Glissement::Etape::Attente);
    // Each Attente tick adds one to the display counter.
    QCOMPARE(glissement.CompteurAffichage(), 60);
    const int enPlace = glissement.gauche();

    glissement.recommencer();
    QCOMPARE(glissement.CompteurAffichage(), 0);
    QVERIFY(!glissement.FenetreArrivee());
    // Already in place: the first tick is the arrival, with its sound, and the hold starts over.
    QCOMPARE(glissement.avancer(ecran), Glissement::Etape::Arrivee);
    QCOMPARE(glissement.gauche(), enPlace);
    // The arrival tick plus these 99 make the 100 held ticks set above. The tick after them is the
    // first move out, one Pas to the right.
    for (int tick = 1; tick < 100; ++tick)
        glissement.avancer(ecran);
    QCOMPARE(glissement.gauche(), enPlace);
    glissement.avancer(ecran);
    QCOMPARE(glissement.gauche(), enPlace + Glissement::Pas);
}

void TestGlissement::nouvelleDecisionPendantLaSortieRamene()
{
    const int ecran = 1280 * 15;
    Glissement glissement(LargeurFenetre);
    // With a duration of 0, the tick after the arrival is already the first step out.
    glissement.setDureeAffichage(0);
    glissement.sortir(ecran);
    while (glissement.avancer(ecran) != Glissement::Etape::Arrivee) {}
    for (int pas = 0; pas < 5; ++pas)
        glissement.avancer(ecran);
    QCOMPARE(glissement.gauche(), ecran - 3400 + 5 * Glissement::Pas);

    // recommencer during the exit turns the window back from where it stands. It takes only the 5
    // steps it had gone out, not 17, and then slides all the way out again.
    glissement.recommencer();
    const Parcours parcours = parcourir(glissement, ecran);
    QCOMPARE(parcours.pasEntree, 5);
    QCOMPARE(parcours.positionArret, ecran - 3400);
    QCOMPARE(parcours.positionFinale, ecran);
}

void TestGlissement::fermerPendantLEntree()
{
    const int ecran = 1024 * 15;
    Glissement glissement(LargeurFenetre);
    glissement.setDureeAffichage(100);
    glissement.sortir(ecran);
    for (int pas = 0; pas < 8; ++pas)
        glissement.avancer(ecran);

    // A second sortir while the window is still coming in puts it straight back at the edge. It
    // also clears the counter and the arrival flag.
    glissement.sortir(ecran);
    QCOMPARE(glissement.gauche(), ecran);
    QCOMPARE(glissement.CompteurAffichage(), 0);
    QVERIFY(!glissement.FenetreArrivee());
    // The next decision brings it in again from the edge.
    QCOMPARE(parcourir(glissement, ecran).pasEntree, 17);
}

// Glissement is driven only through its own calls, so no GUI application is started.
QTEST_GUILESS_MAIN(TestGlissement)
#include "tst_glissement.moc"
