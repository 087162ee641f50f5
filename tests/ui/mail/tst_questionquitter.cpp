/*
 * Builds the real notification window with Qt's own dialogues and a test environment for
 * everything else, then asks to quit and inspects the box that opens. One zero-delay timer reads
 * the box's state once the box is on screen, then answers No. The quit call blocks until that
 * answer, after which the test checks the box's text, its window flags and modality, and its focus
 * and place, and that the window stayed.
 */
#include "plateforme/DialoguesQt.h"
#include "tests/support/EnvironnementTest.h"
#include "ui/mail/IconeNotification.h"
#include "ui/mail/frmMail.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// The question before quitting, as the program really asks it: from the menu or from a second
// start, it comes above the always-on-top notification window, clear of it, and takes the keyboard.
class TestQuestionQuitter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Both ways of asking to quit must give the same question.
    void auDessusDeLaFenetreDeNotification_data()
    {
        QTest::addColumn<bool>("parLeMenu");
        QTest::newRow("menu") << true;
        QTest::newRow("vigipost --quitter") << false;
    }

    void auDessusDeLaFenetreDeNotification()
    {
        QFETCH(bool, parLeMenu);
        EnvironnementTest env;
        DialoguesQt dialogues;
        // Only the dialogues are the real Qt ones, so the question appears as a real QMessageBox.
        // Folders, desktop, clock, connection and the rest come from the test environment.
        Services services(Services::Plateforme{env.dossiers, dialogues, env.bureau, env.horloge, env.connexion,
                                               env.son, env.demarrage, env.trousseau},
                          env.reglages, env.comptes);
        frmMail fenetre(services);
        // With its own timer stopped, the window checks only when the test calls Timer1_Timer
        // itself.
        fenetre.findChild<QTimer *>(QStringLiteral("Timer1"))->stop();
        fenetre.show();
        // A result to show: no connection at all. The window slides fully into view.
        env.connexion.configuree = false;
        env.connexion.active = false;
        fenetre.Timer1_Timer();
        // The slide tests show 17 steps in, with the arrival on the next tick. The 18 ticks
        // therefore leave the window fully in view.
        for (int tick = 0; tick < 18; ++tick)
            fenetre.Timer2_Timer();
        QVERIFY(fenetre.FenetreArrivee());
        // Counts dechargee so the test can show that answering No unloads nothing.
        QSignalSpy dechargee(&fenetre, &frmMail::dechargee);

        // What the box was while it waited for the answer.
        QString texte;
        Qt::WindowFlags drapeaux;
        Qt::WindowModality modalite = Qt::NonModal;
        bool active = false;
        bool clavier = false;
        QRect place;
        // Queued with a zero delay, this runs while the question's own event loop waits. The call
        // below does not return until the box is closed.
        QTimer::singleShot(0, &fenetre, [&] {
            // Anything but a QMessageBox as the active modal leaves every value at its default, so
            // the checks below fail.
            auto *boite = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!boite)
                return;
            texte = boite->text();
            drapeaux = boite->windowFlags();
            modalite = boite->windowModality();
            // Waits until the box really is the active window before it reads the focus.
            active = QTest::qWaitForWindowActive(boite);
            clavier = boite->isAncestorOf(QApplication::focusWidget());
            place = boite->frameGeometry();
            // Answering No closes the box and lets the quit request return.
            boite->button(QMessageBox::No)->click();
        });
        if (parLeMenu)
            fenetre.iconeNotification().mnuQuitter()->trigger();
        else
            fenetre.executerAction(ActionProgramme::Quitter);

        QCOMPARE(texte, QStringLiteral("Êtes-vous sûr(e) de vouloir quitter Vigipost ?"));
        QVERIFY(drapeaux.testFlag(Qt::WindowStaysOnTopHint));
        QCOMPARE(modalite, Qt::ApplicationModal);
        QVERIFY(active);
        QVERIFY(clavier);
        // The box must not overlap the notification window, or that window could hide it.
        QVERIFY2(!place.intersects(fenetre.frameGeometry()), "la question s'ouvre sous la fenêtre de notification");
        // The box is placed over the centre of the screen's available area.
        QVERIFY(place.contains(fenetre.screen()->availableGeometry().center()));
        // After No, the window is neither unloaded nor hidden.
        QCOMPARE(dechargee.size(), 0);
        QVERIFY(fenetre.isVisible());
    }
};

// Real widgets are shown and activated, so a full GUI application is started.
QTEST_MAIN(TestQuestionQuitter)
#include "tst_questionquitter.moc"
