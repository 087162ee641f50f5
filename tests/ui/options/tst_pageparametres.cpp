/*
 * Tests the settings page of the options window through a Contexte fixture, which opens the window
 * over a given accounts file and settings map. Each test drives the page with real mouse and key
 * events, then checks the fakes for dialogs, sound, the log-on entry and the written files.
 * Refused validations must show one Information message, move focus to the faulty control and
 * write nothing. Failed saves must show one Critique message while the other writes still happen.
 * CleDemarrageTemoin takes a snapshot of the stored settings each time the log-on entry is
 * touched, so a test can check the order of the writes inside one save.
 */
#include "tests/support/ContexteOptions.h"

#include "ui/options/SystemeOptions.h"

#include <QCheckBox>
#include <QLabel>
#include <QDir>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

using namespace Options;

namespace {

// The nine settings keys the page saves; CleDemarrageTemoin snapshots each of them, and
// enregistrementPourTousLesComptes compares each against its expected map, where a missing key
// reads as an empty string.
const QStringList ClesReglages = {
    "son", "temps affichage", "temps verification", "verification", "demarrage", "affichage zero message",
    "connexion inactive", "nouveaux seulement", "immediat",
};

// The log-on entry's fake that notes, at the moment it is called, what the save had already
// written: the writes before it in the order are there, those after it are not yet.
class CleDemarrageTemoin : public FausseCleDemarrage
{
public:
    // Must run before any save reaches this fake, because noter dereferences both pointers. Only
    // the addresses are kept, so each snapshot reads the live objects at the moment of the call,
    // and both objects must outlive the fake's use.
    void surveiller(const Reglages &reglages, const FichierComptes &comptes)
    {
        m_reglages = &reglages;
        m_comptes = &comptes;
    }

    // The snapshot comes before delegating, so it shows the state before this write and leaves the
    // parent's recorded operations and result unchanged.
    bool EcrireCleDemarrage(const QString &nom, const QString &executable) override
    {
        noter();
        return FausseCleDemarrage::EcrireCleDemarrage(nom, executable);
    }

    // Same as the write: snapshot first, then the parent's normal removal handling.
    bool SupprimerCleDemarrage(const QString &nom) override
    {
        noter();
        return FausseCleDemarrage::SupprimerCleDemarrage(nom);
    }

    // Overwritten on every call, so after a save it holds what the last entry operation saw.
    QMap<QString, QString> reglagesVus;
    // The "verification" value of the [Travail] section, read from the accounts file at the same
    // moment.
    QString verificationTravailVue;

private:
    // Reads every key in ClesReglages through the stored Reglages pointer, plus one account flag,
    // at the instant the entry is touched.
    void noter()
    {
        for (const QString &cle : ClesReglages)
            reglagesVus[cle] = m_reglages->lire(cle);
        verificationTravailVue = m_comptes->LireIni("Travail", "verification");
    }

    const Reglages *m_reglages = nullptr;
    const FichierComptes *m_comptes = nullptr;
};

// Opening for writing creates an empty file, which is enough for the page's existence checks;
// QFile closes it when it goes out of scope.
void creerFichier(const QString &chemin)
{
    QFile fichier(chemin);
    QVERIFY(fichier.open(QIODevice::WriteOnly));
}

// One bool per row in display order; only Qt::Checked counts, so a partly checked item reads as
// false.
QList<bool> coches(const QListWidget *liste)
{
    QList<bool> etats;
    for (int ligne = 0; ligne < liste->count(); ++ligne)
        etats.append(liste->item(ligne)->checkState() == Qt::Checked);
    return etats;
}

// Row labels in display order, used to check which accounts the list shows.
QStringList textes(const QListWidget *liste)
{
    QStringList noms;
    for (int ligne = 0; ligne < liste->count(); ++ligne)
        noms.append(liste->item(ligne)->text());
    return noms;
}

}

// QTest runs each private slot as one test; a slot ending in _data supplies the rows for the slot
// of the same name.
class TestPageParametres : public QObject
{
    Q_OBJECT

private:
    // Clicks 8 pixels from the left edge at mid-height. Qt ignores a click at the centre of a wide
    // check box if it falls outside the indicator and text.
    static void cliquer(QWidget *controle)
    {
        QTest::mouseClick(controle, Qt::LeftButton, {}, QPoint(8, controle->height() / 2));
    }

    // Ticks or unticks an entry from the keyboard, as the user does with the space bar.
    static void basculer(QListWidget *liste, int ligne)
    {
        // Focus and current row must be set first so the space key reaches the list and toggles
        // that item; the list must be enabled for this to work.
        liste->setFocus();
        liste->setCurrentRow(ligne);
        QTest::keyClick(liste, Qt::Key_Space);
    }

    // Picks an item with the arrow keys, from the top of the list.
    static void choisir(QComboBox *liste, const QString &valeur)
    {
        // Home resets to the first entry. The loop stops after at most count() presses, so a
        // missing value cannot loop forever; the QCOMPARE then fails.
        liste->setFocus();
        QTest::keyClick(liste, Qt::Key_Home);
        for (int essai = 0; essai < liste->count() && liste->currentText() != valeur; ++essai)
            QTest::keyClick(liste, Qt::Key_Down);
        QCOMPARE(liste->currentText(), valeur);
    }

    // Every save or refusal path in these tests starts with this click on the page's validate
    // button.
    static void valider(const Contexte &ctx)
    {
        QTest::mouseClick(ctx.parametres().cmdValiderParametres, Qt::LeftButton);
    }

    // First-start settings with one key changed, for example reglagesAvec("verification", "1") to
    // select the chosen-accounts mode.
    static QMap<QString, QString> reglagesAvec(const QString &cle, const QString &valeur)
    {
        QMap<QString, QString> reglages = reglagesPremierDemarrage();
        reglages[cle] = valeur;
        return reglages;
    }

private Q_SLOTS:
    // First-start state: the minutes list has 20 entries with "15" at index 10, and 10 minutes and
    // 10 seconds are selected. The account list is disabled because all accounts are checked, and
    // an empty sound path disables preview.
    void ouvertureAvecLesReglagesDuPremierDemarrage()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        const PageParametres &page = ctx.parametres();
        QCOMPARE(page.cboTempsMinutes->count(), 20);
        QCOMPARE(page.cboTempsMinutes->itemText(10), QStringLiteral("15"));
        QCOMPARE(page.cboTempsSecondes->count(), 12);
        QCOMPARE(page.cboTempsMinutes->currentText(), QStringLiteral("10"));
        QCOMPARE(page.cboTempsSecondes->currentText(), QStringLiteral("10"));
        QVERIFY(page.optVerification[PageParametres::TousLesComptes]->isChecked());
        QVERIFY(!page.lstVerification->isEnabled());
        QCOMPARE(textes(page.lstVerification), QStringList({"Perso", "Travail", "Club"}));
        QCOMPARE(coches(page.lstVerification), QList<bool>({false, false, false}));
        QCOMPARE(page.txtSon->text(), QString());
        QVERIFY(!page.cmdSon[PageParametres::Apercu]->isEnabled());
        QVERIFY(page.chkDemarrage->isChecked());
        QVERIFY(!page.chkAffichage->isChecked());
        QVERIFY(!page.chkConnexionInactive->isChecked());
        QVERIFY(!page.chkNouveauxSeulement->isChecked());
        QCOMPARE(page.chkNouveauxSeulement->text(), QStringLiteral("M'avertir seulement des nouveaux messages"));
        QVERIFY(!page.chkImmediat->isChecked());
        QCOMPARE(page.chkImmediat->text(), QStringLiteral("M'avertir dès l'arrivée d'un message (comptes IMAP)"));
    }

    // Each stored value must reach its control. The sound file is never created here, so preview
    // is enabled by a non-empty path alone.
    void ouvertureAvecLesReglagesDeLUtilisateur()
    {
        QMap<QString, QString> reglages = reglagesPremierDemarrage();
        reglages["temps verification"] = "60";
        reglages["temps affichage"] = "5";
        reglages["son"] = "/usr/share/sons/arrivee.wav";
        reglages["demarrage"] = "0";
        reglages["affichage zero message"] = "1";
        reglages["connexion inactive"] = "1";
        reglages["nouveaux seulement"] = "1";
        reglages["immediat"] = "1";
        Contexte ctx(comptesFixture(), reglages);
        QVERIFY(ctx.ouvrir());
        const PageParametres &page = ctx.parametres();
        QCOMPARE(page.cboTempsMinutes->currentText(), QStringLiteral("60"));
        QCOMPARE(page.cboTempsSecondes->currentText(), QStringLiteral("5"));
        QCOMPARE(page.txtSon->text(), QStringLiteral("/usr/share/sons/arrivee.wav"));
        QVERIFY(page.cmdSon[PageParametres::Apercu]->isEnabled());
        QVERIFY(!page.chkDemarrage->isChecked());
        QVERIFY(page.chkAffichage->isChecked());
        QVERIFY(page.chkConnexionInactive->isChecked());
        QVERIFY(page.chkNouveauxSeulement->isChecked());
        QVERIFY(page.chkImmediat->isChecked());
    }

    // The same accounts file is used in both rows; only the stored "verification" mode decides
    // whether its flags become ticks.
    void ouvertureAvecComptesChoisis_data()
    {
        QTest::addColumn<QString>("verification");
        QTest::addColumn<bool>("choisis");
        QTest::addColumn<QList<bool>>("attendu");
        // Mode "1" ticks each account flagged OUI in the fixture, Perso and Club; mode "0" leaves
        // every row unticked.
        QTest::newRow("comptes choisis") << "1" << true << QList<bool>({true, false, true});
        QTest::newRow("tous les comptes") << "0" << false << QList<bool>({false, false, false});
    }

    void ouvertureAvecComptesChoisis()
    {
        QFETCH(QString, verification);
        QFETCH(bool, choisis);
        QFETCH(QList<bool>, attendu);
        Contexte ctx(comptesFixture(), reglagesAvec("verification", verification));
        QVERIFY(ctx.ouvrir());
        const PageParametres &page = ctx.parametres();
        QCOMPARE(page.optVerification[PageParametres::ComptesChoisis]->isChecked(), choisis);
        QCOMPARE(page.lstVerification->isEnabled(), choisis);
        QCOMPARE(coches(page.lstVerification), attendu);
    }

    // Only an exact "OUI" ticks: after Club's flag becomes lowercase "oui", the ticks read {true,
    // false, false}.
    void cocheEnMinusculesNeComptePas()
    {
        QByteArray comptes = comptesFixture();
        comptes.replace("passe=club\r\nurl=\r\nverification=OUI", "passe=club\r\nurl=\r\nverification=oui");
        Contexte ctx(comptes, reglagesAvec("verification", "1"));
        QVERIFY(ctx.ouvrir());
        QCOMPARE(coches(ctx.parametres().lstVerification), QList<bool>({true, false, false}));
    }

    // Each row expects exactly one message and names the control that must get focus afterwards.
    void validationRefusee_data()
    {
        QTest::addColumn<QString>("minutes");
        QTest::addColumn<QString>("secondes");
        QTest::addColumn<bool>("aucunCompteCoche");
        QTest::addColumn<QString>("son");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("controle");
        // "12" is not an entry of the minutes list, so the stored interval cannot be selected.
        QTest::newRow("intervalle hors liste") << "12" << "10" << false << ""
                                               << "Vous devez selectionner le temps de vérification des messages."
                                               << "cboTempsMinutes";
        QTest::newRow("aucun compte coche")
            << "10" << "10" << true << ""
            << "Vous avez choisi de ne vérifier l'arrivée de messages que sur certains comptes. Vous devez en "
               "sélectionner au moins 1 dans la liste."
            << "lstVerification";
        // " 10" with a leading space matches no entry of the seconds list.
        QTest::newRow("duree hors liste") << "10" << " 10" << false << ""
                                          << "Vous devez selectionner le temps d'affichage de la fenêtre des "
                                             "messages."
                                          << "cboTempsSecondes";
        // The spaces around the path are trimmed before the existence check, and the trimmed text
        // goes back into the field.
        QTest::newRow("son absent") << "10" << "10" << false << "  <dossier>absent.wav "
                                    << "Le fichier que vous avez sélectionné pour le son est invalide. Celui-ci "
                                       "n'existe pas."
                                    << "txtSon";
        // Both the interval and the sound are invalid, but the interval message is the one shown,
        // so the interval is checked before the sound.
        QTest::newRow("intervalle avant le son") << "" << "10" << false << "<dossier>absent.wav"
                                                 << "Vous devez selectionner le temps de vérification des "
                                                    "messages."
                                                 << "cboTempsMinutes";
    }

    // Builds settings from the row, opens the page, optionally clears every account tick,
    // validates, then checks the message, its icon, the focus and that nothing was written.
    void validationRefusee()
    {
        QFETCH(QString, minutes);
        QFETCH(QString, secondes);
        QFETCH(bool, aucunCompteCoche);
        QFETCH(QString, son);
        QFETCH(QString, message);
        QFETCH(QString, controle);
        QMap<QString, QString> reglages = reglagesPremierDemarrage();
        reglages["temps verification"] = minutes;
        reglages["temps affichage"] = secondes;
        Contexte ctx(comptesFixture(), reglages);
        QVERIFY(ctx.ouvrir());
        PageParametres &page = ctx.parametres();
        // Chosen-accounts mode restores ticks on rows 0 and 2 from the fixture; toggling both
        // leaves none.
        if (aucunCompteCoche) {
            cliquer(page.optVerification[PageParametres::ComptesChoisis]);
            basculer(page.lstVerification, 0);
            basculer(page.lstVerification, 2);
            QCOMPARE(coches(page.lstVerification), QList<bool>({false, false, false}));
        }
        // replace changes son in place, so the later trimmed() comparison uses the real folder
        // path.
        saisir(page.txtSon, son.replace("<dossier>", ctx.env.dossier()));
        // Snapshot of everything written so far; VERIFIER_RIEN_ECRIT compares against it after the
        // refusal.
        const Ecrits avant = ctx.ecrits();

        valider(ctx);

        QCOMPARE(ctx.env.dialogues.messages.size(), 1);
        QCOMPARE(ctx.env.dialogues.dernierTexte(), message);
        QCOMPARE(ctx.env.dialogues.messages.last().icone, Dialogues::Icone::Information);
        const QMap<QString, QWidget *> controles = {
            {"cboTempsMinutes", page.cboTempsMinutes}, {"cboTempsSecondes", page.cboTempsSecondes},
            {"lstVerification", page.lstVerification}, {"txtSon", page.txtSon}};
        QCOMPARE(ctx.focus(), controles[controle]);
        // For the sound, the field holds the trimmed path with all of it selected, ready to
        // retype.
        if (controle == "txtSon") {
            QCOMPARE(page.txtSon->text(), son.trimmed());
            QCOMPARE(page.txtSon->selectedText(), son.trimmed());
        }
        VERIFIER_RIEN_ECRIT(ctx, avant);
    }

    // The only section has an empty server, so the page treats the file as having no accounts.
    void sansCompteLaPageDesComptesRevient()
    {
        Contexte ctx(enCrLf(";Vigipost\n\n[Ancien]\nserveur=\nverification=OUI\n"),
                     reglagesAvec("verification", "1"));
        QVERIFY(ctx.ouvrir());
        // Clicking the side label shows the settings page.
        QTest::mouseClick(ctx.options->lblOptions[frmOptions::Parametres], Qt::LeftButton);
        QCOMPARE(ctx.options->pageVisible(), int(frmOptions::Parametres));
        // The stored mode is "1", yet the page opens in all-accounts mode because no accounts are
        // listed.
        QVERIFY(ctx.parametres().optVerification[PageParametres::TousLesComptes]->isChecked());
        const Ecrits avant = ctx.ecrits();

        valider(ctx);

        QCOMPARE(ctx.env.dialogues.dernierTexte(),
                 QStringLiteral("Vous ne pouvez pas valider ces paramètres tant que vous n'avez pas saisi de comptes."));
        // The refusal switches the window back to the accounts page.
        QCOMPARE(ctx.options->pageVisible(), int(frmOptions::Comptes));
        VERIFIER_RIEN_ECRIT(ctx, avant);
    }

    // Saves in all-accounts mode after changing every control, then checks the files, the stored
    // settings, the single log-on entry operation and what the scheduler and main window now use.
    void enregistrementPourTousLesComptes()
    {
        // The witness is built first and passed to Contexte so that it receives the save's entry
        // call; surveiller points it at the live settings and accounts file before opening.
        CleDemarrageTemoin temoin;
        Contexte ctx(comptesFixture(), reglagesPremierDemarrage(), &temoin);
        temoin.surveiller(ctx.env.reglages, ctx.env.comptes);
        QVERIFY(ctx.ouvrir());
        PageParametres &page = ctx.parametres();
        // A few seconds of the check clock; with the connection down, no server is called.
        ctx.env.connexion.active = false;
        Planificateur &planificateur = ctx.fenetre->planificateur();
        qint64 temps = 0;
        // Replaces the monotonic clock with a counter; each tick advances it by 1000 before
        // LancerVerification runs.
        planificateur.setHorlogeMonotone([&temps] { return temps; });
        for (int seconde = 0; seconde < 3; ++seconde) {
            temps += 1000;
            planificateur.LancerVerification();
        }
        // The count reached before saving; the last check requires the save to leave it unchanged.
        const qint32 compteur = planificateur.CompteurVerification();
        QVERIFY(compteur > 1);
        const QString son = ctx.env.fichier("arrivee.wav");
        // The sound file must exist, or validation would refuse it.
        creerFichier(son);
        // Ticks on the list do not count while "Tous les comptes" is set.
        cliquer(page.optVerification[PageParametres::ComptesChoisis]);
        basculer(page.lstVerification, 0);
        cliquer(page.optVerification[PageParametres::TousLesComptes]);
        choisir(page.cboTempsMinutes, "5");
        choisir(page.cboTempsSecondes, "20");
        // The surrounding spaces are trimmed before saving, so the stored value and the field both
        // equal son.
        saisir(page.txtSon, "  " + son + " ");
        cliquer(page.chkAffichage);
        cliquer(page.chkNouveauxSeulement);
        cliquer(page.chkImmediat);
        // Startup was checked at first start, so this click makes the save remove the entry.
        cliquer(page.chkDemarrage);

        valider(ctx);

        QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Les paramètres ont été enregistrés."));
        QByteArray attendu = comptesFixture();
        // All-accounts mode saves every account as OUI, so only the account flagged NON in the
        // fixture changes.
        attendu.replace("passe=motdepasse\r\nurl=\r\nverification=NON", "passe=motdepasse\r\nurl=\r\nverification=OUI");
        QCOMPARE(ctx.env.lireComptes(), attendu);
        const QMap<QString, QString> ecrits = {
            {"son", son}, {"temps affichage", "20"}, {"temps verification", "5"}, {"verification", "0"},
            {"demarrage", "0"}, {"affichage zero message", "1"}, {"connexion inactive", "0"},
            {"nouveaux seulement", "1"}, {"immediat", "1"}};
        for (const QString &cle : ClesReglages)
            QCOMPARE(ctx.env.reglages.lire(cle), ecrits[cle]);
        // Exactly one entry operation per save: a removal, since startup was unchecked.
        QCOMPARE(temoin.operations, QStringList("supprimer Vigipost"));
        // When the log-on entry was removed, what comes before it was written and what follows not yet.
        QMap<QString, QString> avantLEntree = ecrits;
        avantLEntree["affichage zero message"] = "0";
        avantLEntree["nouveaux seulement"] = "0";
        avantLEntree["immediat"] = "0";
        QCOMPARE(temoin.reglagesVus, avantLEntree);
        QCOMPARE(temoin.verificationTravailVue, QStringLiteral("OUI"));
        QCOMPARE(page.txtSon->text(), son);
        // The interval is minutes × 60 (5 → 300), and the display time is seconds × 10 (20 → 200).
        QCOMPARE(planificateur.IntervalleVerification(), 300);
        QCOMPARE(ctx.fenetre->DureeAffichage(), 200);
        QCOMPARE(planificateur.CompteurVerification(), compteur);
    }

    // Saves in chosen-accounts mode with changed ticks and a blank sound path, then checks the
    // accounts file, the stored settings, the written entry and the unchanged interval and display
    // time.
    void enregistrementPourLesComptesChoisis()
    {
        Contexte ctx(comptesFixture(), reglagesAvec("son", ""));
        QVERIFY(ctx.ouvrir());
        PageParametres &page = ctx.parametres();
        cliquer(page.optVerification[PageParametres::ComptesChoisis]);
        // Switching to chosen accounts reloads ticks from the file: Perso and Club.
        QCOMPARE(coches(page.lstVerification), QList<bool>({true, false, true}));
        // Ticking Travail and unticking Club gives {true, true, false}, so those two flags swap in
        // the expected file.
        basculer(page.lstVerification, 1);
        basculer(page.lstVerification, 2);
        cliquer(page.chkConnexionInactive);
        // A blank path is accepted and saved as an empty string.
        saisir(page.txtSon, "   ");

        valider(ctx);

        QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Les paramètres ont été enregistrés."));
        QByteArray attendu = comptesFixture();
        attendu.replace("passe=motdepasse\r\nurl=\r\nverification=NON", "passe=motdepasse\r\nurl=\r\nverification=OUI");
        attendu.replace("passe=club\r\nurl=\r\nverification=OUI", "passe=club\r\nurl=\r\nverification=NON");
        QCOMPARE(ctx.env.lireComptes(), attendu);
        QCOMPARE(ctx.env.reglages.lire("verification"), QStringLiteral("1"));
        QCOMPARE(ctx.env.reglages.lire("son"), QString());
        QCOMPARE(ctx.env.reglages.lire("demarrage"), QStringLiteral("1"));
        QCOMPARE(ctx.env.reglages.lire("connexion inactive"), QStringLiteral("1"));
        // Startup stays checked, so the entry is written with the data folder followed by the
        // executable name.
        QCOMPARE(ctx.demarrage.operations,
                 QStringList("ecrire Vigipost " + ctx.env.dossier() + SystemeOptions::nomExecutable()));
        // Unchanged first-start values: 10 × 60 = 600 and 10 × 10 = 100.
        QCOMPARE(ctx.fenetre->planificateur().IntervalleVerification(), 600);
        QCOMPARE(ctx.fenetre->DureeAffichage(), 100);
    }

    // Each save writes the entry again, even when nothing changed.
    void deuxEnregistrementsEcriventLaMemeEntree()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        valider(ctx);
        valider(ctx);
        const QString operation = "ecrire Vigipost " + ctx.env.dossier() + SystemeOptions::nomExecutable();
        QCOMPARE(ctx.demarrage.operations, QStringList({operation, operation}));
    }

    // Installed, the entry starts the installed executable by its absolute path, not a file of
    // the data folder.
    void installeLEntreeDemarreLExecutableInstalle()
    {
        // The Installee layout places the executable outside the data folder.
        Contexte ctx(comptesFixture(), reglagesPremierDemarrage(), nullptr, nullptr,
                     EnvironnementTest::Disposition::Installee);
        QVERIFY(ctx.ouvrir());
        valider(ctx);
        const QString executable = ctx.env.dossiers.executable + u'/' + SystemeOptions::nomExecutable();
        QVERIFY(QDir::isAbsolutePath(executable));
        QCOMPARE(ctx.demarrage.operations, QStringList("ecrire Vigipost " + executable));
    }

    // Ticks made under chosen accounts are kept while the list is disabled, but choosing that mode
    // again reloads them from the file.
    void cochesPerduesEnChangeantDOption()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageParametres &page = ctx.parametres();
        cliquer(page.optVerification[PageParametres::ComptesChoisis]);
        QVERIFY(page.lstVerification->isEnabled());
        basculer(page.lstVerification, 0);
        QCOMPARE(coches(page.lstVerification), QList<bool>({false, false, true}));
        cliquer(page.optVerification[PageParametres::TousLesComptes]);
        QVERIFY(!page.lstVerification->isEnabled());
        QCOMPARE(coches(page.lstVerification), QList<bool>({false, false, true}));
        cliquer(page.optVerification[PageParametres::ComptesChoisis]);
        // Perso, unticked earlier, comes back ticked from its OUI flag.
        QCOMPARE(coches(page.lstVerification), QList<bool>({true, false, true}));
    }

    // Each row makes one write fail. auDemarrage decides whether the save creates or removes the
    // entry, and so which entry message is expected.
    void ecrituresQuiEchouent_data()
    {
        QTest::addColumn<bool>("reglagesBloques");
        QTest::addColumn<bool>("comptesBloques");
        QTest::addColumn<bool>("entreeRefusee");
        QTest::addColumn<bool>("auDemarrage");
        QTest::addColumn<QString>("message");
        // The message is this first line followed by one CRLF-separated line for the failed write.
        const QString debut = "Les paramètres n'ont pas tous pu être enregistrés.";
        QTest::newRow("reglages") << true << false << false << true
                                  << debut + "\r\nLes réglages de Vigipost ne peuvent pas être écrits.";
        QTest::newRow("fichier des comptes")
            << false << true << false << true
            << debut + "\r\nLe fichier des comptes [<comptes>] ne peut pas être écrit.";
        QTest::newRow("entree creee") << false << false << true << true
                                      << debut + "\r\nLe programme ne peut pas être activé au démarrage de "
                                                 "l'ordinateur.";
        QTest::newRow("entree supprimee") << false << false << true << false
                                          << debut + "\r\nLe programme ne peut pas être désactivé au démarrage "
                                                     "de l'ordinateur.";
    }

    // Changes the interval, makes one write fail, saves, then checks the critical message and that
    // the other writes still took effect.
    void ecrituresQuiEchouent()
    {
        QFETCH(bool, reglagesBloques);
        QFETCH(bool, comptesBloques);
        QFETCH(bool, entreeRefusee);
        QFETCH(bool, auDemarrage);
        QFETCH(QString, message);
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageParametres &page = ctx.parametres();
        // A changed interval shows after saving that the failure did not stop the new settings
        // from being applied.
        choisir(page.cboTempsMinutes, "5");
        // Unchecking startup turns the entry write into a removal.
        if (!auDemarrage)
            cliquer(page.chkDemarrage);
        // A folder where a file should be cannot be written.
        for (const auto &[bloque, chemin] : {std::pair(reglagesBloques, ctx.env.cheminReglages()),
                                             std::pair(comptesBloques, ctx.env.comptes.chemin())}) {
            // The file is removed and a folder is created at its path, so writing there fails.
            if (bloque) {
                QVERIFY(QFile::remove(chemin));
                QVERIFY(QDir().mkdir(chemin));
            }
        }
        // The fake log-on entry then reports failure for whichever operation is asked for.
        ctx.demarrage.reussit = !entreeRefusee;

        valider(ctx);

        QCOMPARE(ctx.env.dialogues.dernierTexte(),
                 message.replace("<comptes>", QDir::toNativeSeparators(ctx.env.comptes.chemin())));
        QCOMPARE(ctx.env.dialogues.messages.last().icone, Dialogues::Icone::Critique);
        // The other writes went on all the same.
        QCOMPARE(ctx.demarrage.operations.size(), 1);
        QCOMPARE(ctx.fenetre->planificateur().IntervalleVerification(), 300);
        // The settings file can only be read back when its write was not blocked; first-start "0"
        // is expected.
        if (!reglagesBloques)
            QCOMPARE(ctx.env.reglages.lire("connexion inactive"), QStringLiteral("0"));
    }

    // sorties is the number of sound outputs the fake reports, and reste is the field text
    // expected after the preview.
    void apercu_data()
    {
        QTest::addColumn<int>("sorties");
        QTest::addColumn<QString>("son");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("joue");
        QTest::addColumn<QString>("reste");
        // An existing file is played under its trimmed path with no message.
        QTest::newRow("son present") << 1 << " <son> " << "" << true << "<son>";
        // A missing file shows a message and leaves the trimmed path in the field.
        QTest::newRow("son absent") << 2 << "<dossier>absent.wav "
                                    << "Impossible de lire le fichier son. Celui-ci n'existe pas." << false
                                    << "<dossier>absent.wav";
        // With no outputs the field is cleared, so the preview button turns off.
        QTest::newRow("sans carte son") << 0 << "<son>" << "Aucune carte sonore n'est installée sur votre ordinateur."
                                        << false << "";
    }

    // Fills the sound field, clicks Preview, then checks the message, what was played, the field
    // text and button state, and that nothing was written.
    void apercu()
    {
        QFETCH(int, sorties);
        QFETCH(QString, son);
        QFETCH(QString, message);
        QFETCH(bool, joue);
        QFETCH(QString, reste);
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageParametres &page = ctx.parametres();
        const QString chemin = ctx.env.fichier("arrivee.wav");
        creerFichier(chemin);
        // Takes its argument by value, so each call replaces the placeholders in a fresh copy.
        const auto remplacer = [&](QString texte) {
            return texte.replace("<son>", chemin).replace("<dossier>", ctx.env.dossier());
        };
        // Set before the click, since the preview reads it to decide whether any output exists.
        ctx.env.son.sorties = sorties;
        saisir(page.txtSon, remplacer(son));
        QVERIFY(page.cmdSon[PageParametres::Apercu]->isEnabled());
        const Ecrits avant = ctx.ecrits();

        QTest::mouseClick(page.cmdSon[PageParametres::Apercu], Qt::LeftButton);

        QCOMPARE(ctx.env.dialogues.dernierTexte(), message);
        QCOMPARE(ctx.env.son.joues, joue ? QStringList(chemin) : QStringList());
        QCOMPARE(page.txtSon->text(), remplacer(reste));
        // Preview stays enabled exactly when text remains in the field.
        QCOMPARE(page.cmdSon[PageParametres::Apercu]->isEnabled(), !reste.isEmpty());
        // Focus and full selection are expected only when a message was shown and the field kept a
        // path.
        if (!message.isEmpty() && !reste.isEmpty()) {
            QCOMPARE(ctx.focus(), page.txtSon);
            QCOMPARE(page.txtSon->selectedText(), page.txtSon->text());
        }
        VERIFIER_RIEN_ECRIT(ctx, avant);
    }

    void parcourirLesSons_data()
    {
        QTest::addColumn<QString>("choisi");
        QTest::addColumn<QString>("attendu");
        // The path returned by the dialog is trimmed before it is stored in the field.
        QTest::newRow("fichier choisi") << "  /usr/share/sons/arrivee.wav " << "/usr/share/sons/arrivee.wav";
        // An empty answer, as on cancel, keeps the previous path.
        QTest::newRow("abandon") << "" << "/ancien.wav";
    }

    // Queues the fake dialog's answer, clicks Browse, then checks the dialog's title, start folder
    // and filter, the field text and that nothing was written.
    void parcourirLesSons()
    {
        QFETCH(QString, choisi);
        QFETCH(QString, attendu);
        Contexte ctx(comptesFixture(), reglagesAvec("son", "/ancien.wav"));
        QVERIFY(ctx.ouvrir());
        PageParametres &page = ctx.parametres();
        // The fake file dialog returns queued answers in order, one per call.
        ctx.env.dialogues.fichiersChoisis.enqueue(choisi);
        const Ecrits avant = ctx.ecrits();

        QTest::mouseClick(page.cmdSon[PageParametres::ParcourirSon], Qt::LeftButton);

        QCOMPARE(ctx.env.dialogues.titresFichier, QStringList("Parcourir à la recherche d'un fichier son..."));
        // The dialog opens in the data folder, not in the folder of the current sound.
        QCOMPARE(ctx.env.dialogues.dossiersFichier, QStringList(ctx.env.dossier()));
        QCOMPARE(ctx.env.dialogues.filtresFichier, QStringList(SystemeOptions::filtreSons()));
        QVERIFY(SystemeOptions::filtreSons().startsWith("Fichier son Wave (*.wav);;Tous les fichiers ("));
        QCOMPARE(page.txtSon->text(), attendu);
        // The field is non-empty in both rows, so preview stays enabled.
        QVERIFY(page.cmdSon[PageParametres::Apercu]->isEnabled());
        VERIFIER_RIEN_ECRIT(ctx, avant);
    }

    // The button follows raw emptiness, not trimmed text: a single space enables it.
    void boutonApercuSuitLaZoneDuSon()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageParametres &page = ctx.parametres();
        saisir(page.txtSon, " ");
        QVERIFY(page.cmdSon[PageParametres::Apercu]->isEnabled());
        saisir(page.txtSon, "");
        QVERIFY(!page.cmdSon[PageParametres::Apercu]->isEnabled());
    }
};

QTEST_MAIN(TestPageParametres)
#include "tst_pageparametres.moc"
