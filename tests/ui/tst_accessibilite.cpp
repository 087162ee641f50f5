#include "plateforme/DialoguesQt.h"
#include "tests/support/ContexteOptions.h"
#include "ui/about/frmApropos.h"
#include "ui/registration/frmEnregistrement.h"

#include <QAccessible>
#include <QApplication>
#include <QListWidget>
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
    const auto libelles = interface->relations(QAccessible::Label);
    for (const auto &libelle : libelles) {
        if (!libelle.first->text(QAccessible::Name).trimmed().isEmpty())
            return true;
    }
    return interface->role() != QAccessible::ComboBox && !interface->text(QAccessible::Name).trimmed().isEmpty();
}

bool actionnable(QAccessibleInterface *interface)
{
    if (interface->state().focusable)
        return true;
    const QAccessibleActionInterface *actions = interface->actionInterface();
    return actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction());
}

// What assistive technologies can do with an enabled control that takes the focus, beyond giving
// it the focus: press, toggle or open it through its actions, read or type its text, or act on
// the items of a list or table, which carry their own actions.
bool utilisable(QAccessibleInterface *interface)
{
    if (interface->state().disabled || interface->role() == QAccessible::StaticText || interface->textInterface()
        || interface->tableInterface())
        return true;
    const QAccessibleActionInterface *actions = interface->actionInterface();
    if (!actions)
        return false;
    QStringList noms = actions->actionNames();
    noms.removeAll(QAccessibleActionInterface::setFocusAction());
    return !noms.isEmpty();
}

QString description(const QWidget *controle)
{
    return QStringLiteral("%1 « %2 » (bulle « %3 »)")
        .arg(QString::fromLatin1(controle->metaObject()->className()), controle->objectName(), controle->toolTip());
}

// The controls of a window, visible or not (hidden pages and panels included), that assistive
// technologies cannot name, cannot act on, or cannot reach at all.
QStringList controlesSansNom(QWidget *fenetre)
{
    QStringList fautifs;
    QSet<QWidget *> atteints;
    const std::function<void(QAccessibleInterface *)> parcourir = [&](QAccessibleInterface *noeud) {
        for (int index = 0; index < noeud->childCount(); ++index) {
            QAccessibleInterface *enfant = noeud->child(index);
            auto *controle = enfant ? qobject_cast<QWidget *>(enfant->object()) : nullptr;
            // Items of lists are named by their own text.
            if (!controle)
                continue;
            if (!actionnable(enfant)) {
                parcourir(enfant);
                continue;
            }
            atteints.insert(controle);
            if (!nomme(enfant))
                fautifs.append(QStringLiteral("sans nom : ") + description(controle));
            if (enfant->state().focusable && !utilisable(enfant))
                fautifs.append(QStringLiteral("sans action : ") + description(controle));
        }
    };
    parcourir(QAccessible::queryAccessibleInterface(fenetre));

    const auto controles = fenetre->findChildren<QWidget *>();
    for (QWidget *controle : controles) {
        if (controle->focusPolicy() == Qt::NoFocus || controle->window() != fenetre)
            continue;
        bool atteint = false;
        for (QWidget *parent = controle; parent && parent != fenetre; parent = parent->parentWidget())
            atteint = atteint || atteints.contains(parent);
        if (!atteint)
            fautifs.append(QStringLiteral("hors d'atteinte : ") + description(controle));
    }
    return fautifs;
}

// Every control that assistive technologies reach in a window.
QList<QObject *> atteignables(QWidget *fenetre)
{
    QList<QObject *> objets;
    const std::function<void(QAccessibleInterface *)> parcourir = [&](QAccessibleInterface *noeud) {
        for (int index = 0; index < noeud->childCount(); ++index) {
            if (QAccessibleInterface *enfant = noeud->child(index)) {
                objets.append(enfant->object());
                parcourir(enfant);
            }
        }
    };
    parcourir(QAccessible::queryAccessibleInterface(fenetre));
    return objets;
}

// Runs an action that shows a modal window, and looks at that window while it is open.
QStringList controlesSansNomDeLaFenetreModale(const std::function<void()> &action)
{
    QStringList fautifs = {QStringLiteral("aucune fenêtre modale")};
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
        fenetre.findChild<QTimer *>(QStringLiteral("Timer1"))->stop();
        const QStringList fautifs = controlesSansNom(&fenetre);
        QVERIFY2(fautifs.isEmpty(), qPrintable(fautifs.join(QLatin1Char('\n'))));
    }

    // The list of the addresses that go with the result lines is never seen: assistive
    // technologies do not reach it either, while the lines they read stay within reach.
    void adressesDesMessagesHorsDePortee()
    {
        EnvironnementTest env;
        frmMail fenetre(env.services);
        fenetre.findChild<QTimer *>(QStringLiteral("Timer1"))->stop();
        Q_EMIT fenetre.planificateur().ligneAjoutee(QStringLiteral("Perso [2 messages reçus]"),
                                                    QStringLiteral("https://courrier.exemple.fr/"));
        const auto *lignes = fenetre.findChild<QListWidget *>(QStringLiteral("lstMessages(0)"));
        const auto *adresses = fenetre.findChild<QListWidget *>(QStringLiteral("lstMessages(1)"));
        QVERIFY(lignes && adresses);
        QCOMPARE(adresses->count(), 1);

        const QList<QObject *> objets = atteignables(&fenetre);

        QVERIFY(objets.contains(lignes));
        QVERIFY(!objets.contains(adresses));
        QAccessibleInterface *racine = QAccessible::queryAccessibleInterface(&fenetre);
        QCOMPARE(racine->indexOfChild(QAccessible::queryAccessibleInterface(const_cast<QListWidget *>(adresses))), -1);
        for (int index = 0; index < racine->childCount(); ++index)
            QCOMPARE(racine->indexOfChild(racine->child(index)), index);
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
        ctx.options->lblOptions[page]->cliquer();
        QCOMPARE(ctx.options->pageVisible(), page);
        const QStringList fautifs = controlesSansNom(ctx.options.get());
        QVERIFY2(fautifs.isEmpty(), qPrintable(fautifs.join(QLatin1Char('\n'))));
    }

    // Each page selector is a page tab that assistive technologies press through its action;
    // the one of the page on view says that it is selected.
    void selecteursDePage_data()
    {
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("image");
        QTest::newRow("libellé des comptes") << int(frmOptions::Comptes) << false;
        QTest::newRow("libellé de la messagerie") << int(frmOptions::Messagerie) << false;
        QTest::newRow("image des paramètres") << int(frmOptions::Parametres) << true;
        QTest::newRow("libellé des paramètres") << int(frmOptions::Parametres) << false;
    }

    void selecteursDePage()
    {
        QFETCH(int, page);
        QFETCH(bool, image);
        Options::Contexte ctx;
        QVERIFY(ctx.ouvrir());
        const int autre = page == frmOptions::Messagerie ? frmOptions::Parametres : frmOptions::Messagerie;
        ctx.options->lblOptions[autre]->cliquer();
        EtiquetteCliquable *selecteur = image ? ctx.options->imgOptions[page] : ctx.options->lblOptions[page];
        QAccessibleInterface *interface = QAccessible::queryAccessibleInterface(selecteur);
        QCOMPARE(interface->role(), QAccessible::PageTab);
        QVERIFY(!interface->state().selected);
        QAccessibleActionInterface *actions = interface->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));

        actions->doAction(QAccessibleActionInterface::pressAction());

        QCOMPARE(ctx.options->pageVisible(), page);
        QVERIFY(interface->state().selected);
        QVERIFY(!QAccessible::queryAccessibleInterface(ctx.options->lblOptions[autre])->state().selected);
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
        Dialogues &dialogues = boites;
        QStringList fautifs = controlesSansNomDeLaFenetreModale(
            [&dialogues] { dialogues.message(nullptr, QStringLiteral("Le compte <Perso> a été ajouté.")); });
        QVERIFY2(fautifs.isEmpty(), qPrintable(fautifs.join(QLatin1Char('\n'))));
        fautifs = controlesSansNomDeLaFenetreModale(
            [&dialogues] { dialogues.question(nullptr, QStringLiteral("Voulez-vous quitter ?")); });
        QVERIFY2(fautifs.isEmpty(), qPrintable(fautifs.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestAccessibilite)
#include "tst_accessibilite.moc"
