/*
 * Uses Qt's accessibility interfaces to check that each control a screen reader can reach in the
 * application's windows has a name, and that no focusable widget is left out of reach.
 * controlesSansNom walks the accessible tree of one window and records every actionable control it
 * meets. It then compares that set with the window's focusable widgets, hidden ones included.
 * Modal message boxes are checked from a zero-delay timer, which runs inside the box's own event
 * loop while the call that opened it is still blocked.
 */
#include "app/DialoguesQt.h"
#include "tests/options/ContexteOptions.h"
#include "ui/about/frmApropos.h"
#include "ui/registration/frmEnregistrement.h"

#include <QAccessible>
#include <QApplication>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <functional>

namespace {

// A screen reader must be able to say what each control is: every control that takes the focus
// or can be pressed needs a name, or a label that names it. A drop-down list takes its current
// item for its name: only a label can name it.
bool nomme(QAccessibleInterface *interface)
{
    // Labels are tried first, so a drop-down list with a non-blank label passes. Without one, the
    // role test returns false whatever text the list shows.
    const auto libelles = interface->relations(QAccessible::Label);
    for (const auto &libelle : libelles) {
        if (!libelle.first->text(QAccessible::Name).trimmed().isEmpty())
            return true;
    }
    return interface->role() != QAccessible::ComboBox && !interface->text(QAccessible::Name).trimmed().isEmpty();
}

// A node that can neither take the focus nor be pressed is treated as a container: the walk goes
// into it instead of judging it.
bool actionnable(QAccessibleInterface *interface)
{
    if (interface->state().focusable)
        return true;
    const QAccessibleActionInterface *actions = interface->actionInterface();
    return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

// Class name, object name and tooltip are joined so that each failure line points to one widget.
QString description(const QWidget *controle)
{
    return QStringLiteral("%1 « %2 » (bulle « %3 »)")
        .arg(QString::fromLatin1(controle->metaObject()->className()), controle->objectName(), controle->toolTip());
}

// The controls of a window, visible or not (hidden pages and panels included), that assistive
// technologies cannot name, and those that they cannot reach at all.
QStringList controlesSansNom(QWidget *fenetre)
{
    QStringList fautifs;
    QSet<QWidget *> atteints;
    // The walk is held in a std::function because the lambda has to call itself by name. It
    // captures the two result sets by reference.
    const std::function<void(QAccessibleInterface *)> parcourir = [&](QAccessibleInterface *noeud) {
        for (int index = 0; index < noeud->childCount(); ++index) {
            QAccessibleInterface *enfant = noeud->child(index);
            // Children that are not widgets, such as list items, are skipped without being
            // descended into.
            auto *controle = enfant ? qobject_cast<QWidget *>(enfant->object()) : nullptr;
            // Items of lists are named by their own text.
            if (!controle)
                continue;
            // Only non-actionable nodes are descended into. The children of an actionable control
            // are covered by that control and are never checked themselves.
            if (!actionnable(enfant)) {
                parcourir(enfant);
                continue;
            }
            // A control is marked as reached whether or not it has a name, so an unnamed control
            // is reported once, as "sans nom", and not also as out of reach.
            atteints.insert(controle);
            if (!nomme(enfant))
                fautifs.append(QStringLiteral("sans nom : ") + description(controle));
        }
    };
    parcourir(QAccessible::queryAccessibleInterface(fenetre));

    // The second pass starts from findChildren, which includes hidden widgets. Widgets that never
    // take the focus, and those whose top-level window is another window parented to this one, are
    // skipped.
    const auto controles = fenetre->findChildren<QWidget *>();
    for (QWidget *controle : controles) {
        if (controle->focusPolicy() == Qt::NoFocus || controle->window() != fenetre)
            continue;
        bool atteint = false;
        // A widget counts as reached when it, or any ancestor below the window, was reached. A
        // focusable inner part of a reached control is therefore covered by that control.
        for (QWidget *parent = controle; parent && parent != fenetre; parent = parent->parentWidget())
            atteint = atteint || atteints.contains(parent);
        if (!atteint)
            fautifs.append(QStringLiteral("hors d'atteinte : ") + description(controle));
    }
    return fautifs;
}

// Runs an action that shows a modal window, and looks at that window while it is open.
QStringList controlesSansNomDeLaFenetreModale(const std::function<void()> &action)
{
    // The result starts as a failure, so an action that opens no modal window, or one the timer
    // cannot see, makes the test fail with this line.
    QStringList fautifs = {QStringLiteral("aucune fenêtre modale")};
    // The timer fires only when an event loop runs, which the modal window's own loop provides
    // while action() is still waiting. Closing the window lets action() return.
    QTimer::singleShot(0, [&fautifs] {
        if (QWidget *modale = QApplication::activeModalWidget()) {
            fautifs = controlesSansNom(modale);
            modale->close();
        }
    });
    action();
    return fautifs;
}

}

class TestAccessibilite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fenetreDesMessages()
    {
        EnvironnementTest env;
        frmMail fenetre(env.services);
        // Timer1 is stopped before the walk, so nothing it triggers runs between building the
        // window and checking it.
        fenetre.findChild<QTimer *>(QStringLiteral("Timer1"))->stop();
        const QStringList fautifs = controlesSansNom(&fenetre);
        QVERIFY2(fautifs.isEmpty(), qPrintable(fautifs.join(QLatin1Char('\n'))));
    }

    void pagesDesOptions_data()
    {
        QTest::addColumn<int>("page");
        QTest::newRow("comptes") << int(frmOptions::Comptes);
        QTest::newRow("messagerie") << int(frmOptions::Messagerie);
        QTest::newRow("paramètres") << int(frmOptions::Parametres);
    }

    void pagesDesOptions()
    {
        QFETCH(int, page);
        Options::Contexte ctx;
        QVERIFY(ctx.ouvrir());
        // The page is shown by clicking its label, as a user would. The comparison makes sure the
        // switch happened before the whole window, other pages included, is walked.
        ctx.options->lblOptions[page]->cliquer();
        QCOMPARE(ctx.options->pageVisible(), page);
        const QStringList fautifs = controlesSansNom(ctx.options.get());
        QVERIFY2(fautifs.isEmpty(), qPrintable(fautifs.join(QLatin1Char('\n'))));
    }

    void boiteAPropos()
    {
        EnvironnementTest env;
        frmApropos boite(env.services);
        const QStringList fautifs = controlesSansNom(&boite);
        QVERIFY2(fautifs.isEmpty(), qPrintable(fautifs.join(QLatin1Char('\n'))));
    }

    void questionnaireDEnregistrement()
    {
        EnvironnementTest env;
        // An empty informations.txt is created in the test environment before the window is built.
        QFile informations(env.fichier(QStringLiteral("informations.txt")));
        QVERIFY(informations.open(QIODevice::WriteOnly));
        informations.close();
        frmEnregistrement fenetre(env.services);
        const QStringList fautifs = controlesSansNom(&fenetre);
        QVERIFY2(fautifs.isEmpty(), qPrintable(fautifs.join(QLatin1Char('\n'))));
    }

    void boitesDeMessage()
    {
        DialoguesQt boites;
        // The calls go through the Dialogues reference, so the default icon and title come from
        // the defaults declared on Dialogues, because the static type picks default arguments.
        Dialogues &dialogues = boites;
        QStringList fautifs = controlesSansNomDeLaFenetreModale(
            [&dialogues] { dialogues.message(nullptr, QStringLiteral("Le compte <Perso> a été ajouté.")); });
        QVERIFY2(fautifs.isEmpty(), qPrintable(fautifs.join(QLatin1Char('\n'))));
        // The second box is checked with the same helper, and its findings replace the first list.
        fautifs = controlesSansNomDeLaFenetreModale(
            [&dialogues] { dialogues.question(nullptr, QStringLiteral("Voulez-vous quitter ?")); });
        QVERIFY2(fautifs.isEmpty(), qPrintable(fautifs.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestAccessibilite)
#include "tst_accessibilite.moc"
