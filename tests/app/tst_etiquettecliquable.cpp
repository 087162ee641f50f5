#include "plateforme/EtiquetteCliquable.h"
#include "plateforme/FiltreClic.h"
#include "tests/support/DoubleClic.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

namespace {

// A window with a text box, then a clickable label: Tab goes from the one to the other.
struct Fenetre
{
    Fenetre()
    {
        zone->setGeometry(10, 10, 100, 20);
        etiquette->setGeometry(10, 40, 100, 20);
        fenetre.resize(200, 100);
    }

    bool afficher()
    {
        fenetre.show();
        fenetre.activateWindow();
        return QTest::qWaitForWindowActive(&fenetre);
    }

    QWidget fenetre;
    QLineEdit *zone = new QLineEdit(&fenetre);
    EtiquetteCliquable *etiquette = new EtiquetteCliquable(QStringLiteral("Lien"), &fenetre);
};

QAccessibleInterface *interfaceDe(QWidget *controle)
{
    return QAccessible::queryAccessibleInterface(controle);
}

}

class TestEtiquetteCliquable : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void souris_data()
    {
        QTest::addColumn<QString>("geste");
        QTest::addColumn<int>("clics");
        QTest::newRow("clic") << "clic" << 1;
        QTest::newRow("double-clic") << "double" << 1;
        QTest::newRow("double-clic dont le second appui arrive aussi") << "double avec appui" << 1;
        QTest::newRow("deux clics séparés") << "deux clics" << 2;
        QTest::newRow("bouton droit") << "droit" << 0;
        QTest::newRow("relâché hors de l'étiquette") << "glissé dehors" << 0;
    }

    // A double-click acts once, wherever the clickable label is used.
    void souris()
    {
        QFETCH(QString, geste);
        QFETCH(int, clics);
        EtiquetteCliquable etiquette(QStringLiteral("Démarrer"), nullptr);
        etiquette.resize(100, 20);
        QSignalSpy clic(&etiquette, &EtiquetteCliquable::clic);
        if (geste == QLatin1String("clic")) {
            QTest::mouseClick(&etiquette, Qt::LeftButton);
        } else if (geste == QLatin1String("double")) {
            doubleCliquer(&etiquette);
        } else if (geste == QLatin1String("double avec appui")) {
            QTest::mouseClick(&etiquette, Qt::LeftButton);
            QTest::mousePress(&etiquette, Qt::LeftButton);
            QTest::mouseDClick(&etiquette, Qt::LeftButton);
            QTest::mouseRelease(&etiquette, Qt::LeftButton);
        } else if (geste == QLatin1String("deux clics")) {
            QTest::mouseClick(&etiquette, Qt::LeftButton);
            QTest::mouseClick(&etiquette, Qt::LeftButton);
        } else if (geste == QLatin1String("droit")) {
            QTest::mouseClick(&etiquette, Qt::RightButton);
        } else {
            QTest::mousePress(&etiquette, Qt::LeftButton);
            QTest::mouseRelease(&etiquette, Qt::LeftButton, {}, QPoint(150, 10));
        }
        QCOMPARE(clic.size(), clics);
    }

    void clavier_data()
    {
        QTest::addColumn<int>("touche");
        QTest::addColumn<int>("modificateurs");
        QTest::addColumn<bool>("repetition");
        QTest::addColumn<int>("clics");
        QTest::newRow("espace") << int(Qt::Key_Space) << int(Qt::NoModifier) << false << 1;
        QTest::newRow("entrée") << int(Qt::Key_Return) << int(Qt::NoModifier) << false << 1;
        QTest::newRow("entrée du pavé") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << 1;
        QTest::newRow("espace maintenu") << int(Qt::Key_Space) << int(Qt::NoModifier) << true << 0;
        QTest::newRow("Ctrl+espace") << int(Qt::Key_Space) << int(Qt::ControlModifier) << false << 0;
        QTest::newRow("lettre") << int(Qt::Key_A) << int(Qt::NoModifier) << false << 0;
    }

    void clavier()
    {
        QFETCH(int, touche);
        QFETCH(int, modificateurs);
        QFETCH(bool, repetition);
        QFETCH(int, clics);
        EtiquetteCliquable etiquette(nullptr);
        QSignalSpy clic(&etiquette, &EtiquetteCliquable::clic);
        QKeyEvent appui(QEvent::KeyPress, touche, Qt::KeyboardModifiers(modificateurs), QString(), repetition);
        QApplication::sendEvent(&etiquette, &appui);
        QCOMPARE(clic.size(), clics);
    }

    // Tab gives the keyboard to the label, a mouse click does not.
    void focusParTabulationSeulement()
    {
        Fenetre f;
        QVERIFY(f.afficher());
        f.zone->setFocus();
        QSignalSpy clic(f.etiquette, &EtiquetteCliquable::clic);
        QTest::mouseClick(f.etiquette, Qt::LeftButton);
        QCOMPARE(clic.size(), 1);
        QVERIFY(f.zone->hasFocus());
        QTest::keyClick(f.zone, Qt::Key_Tab);
        QVERIFY(f.etiquette->hasFocus());
        QTest::keyClick(f.etiquette, Qt::Key_Space);
        QCOMPARE(clic.size(), 2);
    }

    // The focus is drawn when the keyboard brought it, and only then: a window that gives the
    // label its focus on being activated keeps the look it has for the mouse.
    void focusVisibleAuClavier()
    {
        Fenetre f;
        QVERIFY(f.afficher());
        f.zone->setFocus();
        const QImage sansFocus = f.etiquette->grab().toImage();
        f.etiquette->setFocus(Qt::ActiveWindowFocusReason);
        QVERIFY(f.etiquette->hasFocus());
        QCOMPARE(f.etiquette->grab().toImage(), sansFocus);
        QTest::keyClick(f.etiquette, Qt::Key_Backtab);
        QVERIFY(f.zone->hasFocus());
        QTest::keyClick(f.zone, Qt::Key_Tab);
        QVERIFY(f.etiquette->hasFocus());
        QVERIFY(f.etiquette->grab().toImage() != sansFocus);
    }

    void accessibilite_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("bulle");
        QTest::addColumn<QString>("nomExplicite");
        QTest::addColumn<QString>("genre");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("description");
        QTest::addColumn<int>("role");
        QTest::newRow("image") << "" << "Fermer la fenêtre" << "" << "" << "Fermer la fenêtre" << ""
                               << int(QAccessible::Button);
        QTest::newRow("texte seul") << "X" << "" << "" << "" << "X" << "" << int(QAccessible::Button);
        QTest::newRow("texte et bulle") << "ICI" << "Quitter le programme" << "" << ""
                                        << "Quitter le programme" << "ICI" << int(QAccessible::Button);
        QTest::newRow("nom donné") << "X" << "Bulle" << "Masquer" << "" << "Masquer" << "X"
                                   << int(QAccessible::Button);
        QTest::newRow("lien") << "https://exemple.fr" << "Site Internet" << "" << "lien" << "Site Internet"
                              << "https://exemple.fr" << int(QAccessible::Link);
        QTest::newRow("onglet") << "Comptes" << "Options: comptes" << "" << "onglet" << "Options: comptes"
                                << "Comptes" << int(QAccessible::PageTab);
    }

    // Assistive technologies see a named control that can be pressed.
    void accessibilite()
    {
        QFETCH(QString, texte);
        QFETCH(QString, bulle);
        QFETCH(QString, nomExplicite);
        QFETCH(QString, genre);
        QFETCH(QString, nom);
        QFETCH(QString, description);
        QFETCH(int, role);
        EtiquetteCliquable etiquette(texte, nullptr);
        etiquette.setToolTip(bulle);
        etiquette.setAccessibleName(nomExplicite);
        if (genre == QLatin1String("lien"))
            etiquette.commeLien();
        else if (genre == QLatin1String("onglet"))
            etiquette.commeOnglet(false);

        QAccessibleInterface *interface = interfaceDe(&etiquette);
        QVERIFY(interface);
        QCOMPARE(int(interface->role()), role);
        QCOMPARE(interface->text(QAccessible::Name), nom);
        QCOMPARE(interface->text(QAccessible::Description), description);
        QVERIFY(interface->state().focusable);
        QVERIFY(interface->actionInterface());
        QVERIFY(interface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));

        QSignalSpy clic(&etiquette, &EtiquetteCliquable::clic);
        interface->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clic.size(), 1);
    }

    // The page on view is the selected tab.
    void ongletCourant()
    {
        EtiquetteCliquable etiquette(QStringLiteral("Comptes"), nullptr);
        etiquette.commeOnglet(true);
        QVERIFY(interfaceDe(&etiquette)->state().selected);
        etiquette.commeOnglet(false);
        QVERIFY(!interfaceDe(&etiquette)->state().selected);
        QVERIFY(interfaceDe(&etiquette)->state().selectable);
    }

    // On a text box, the filter counts a double-click once and leaves the box its own handling.
    void filtreSurUneZoneDeTexte()
    {
        QLineEdit zone(QStringLiteral("https://exemple.fr/boite"));
        zone.resize(200, 20);
        QSignalSpy clic(new FiltreClic(&zone), &FiltreClic::clic);
        doubleCliquer(&zone, QPoint(20, 10));
        QCOMPARE(clic.size(), 1);
        QVERIFY(zone.hasSelectedText());
    }
};

QTEST_MAIN(TestEtiquetteCliquable)
#include "tst_etiquettecliquable.moc"
