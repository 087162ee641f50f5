/*
 * Tests how the mail program is started from its stored command line. DemarrerMessagerie splits
 * the line into a program and its arguments and checks that the program exists and can be run. It
 * then asks the desktop service to start it, and reports every failure in one information box
 * titled Vigipost. Both the desktop and the dialogues are the test environment's recorders, so
 * each test reads back what would have been started or said. initTestCase builds a folder with a
 * blank in its name. The folder holds two runnable scripts, one inside a subfolder whose name also
 * holds blanks, and a plain text file. The other tests cover the splitting rule, how the line is
 * joined from two settings, and the menu caption built from the program's name.
 */
#include "tests/support/EnvironnementTest.h"
#include "ui/mail/LancementMessagerie.h"

#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTest>

namespace {

// Message expected when no program has been chosen: the line is empty or all blanks, or the
// caption is still the default one.
const QString AucunProgramme = QStringLiteral("Aucun programme de messagerie n'a été choisi.\r\n"
                                              "Cliquez sur Options dans le menu afin de choisir un programme.");
// Message expected when the line names nothing that can be run. %1 gets the line with its outer
// blanks trimmed.
const QString Introuvable = QStringLiteral("L'application désirée n'a pas pu être trouvée.\r\n[%1]");

// Writes a shell header so the file has content. Only when executable is set does it add the
// owner's execute bits. The text file is left without them so that it is refused.
void creerFichier(const QString &chemin, bool executable)
{
    QFile fichier(chemin);
    QVERIFY(fichier.open(QIODevice::WriteOnly));
    fichier.write("#!/bin/sh\n");
    fichier.close();
    // A failed QVERIFY above returns from this helper only, and the calling test goes on.
    if (executable)
        fichier.setPermissions(fichier.permissions() | QFile::ExeOwner | QFile::ExeUser);
}

}

class TestLancementMessagerie : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void demarrer_data();
    void demarrer();
    void prefixeLePlusCourt();
    void ligneCommande_data();
    void ligneCommande();
    void libelle_data();
    void libelle();

private:
    // "%D" in a table stands for this folder, whose name holds a blank.
    QString remplacer(QString texte) const { return texte.replace(QStringLiteral("%D"), m_dossier); }

    // Owns the temporary folder; QTemporaryDir removes it when the test object goes.
    QTemporaryDir m_temporaire;
    // The "Mon Courrier" folder inside the temporary one. Its blank is what the splitting rules
    // are tested against.
    QString m_dossier;
};

void TestLancementMessagerie::initTestCase()
{
    // mkpath also creates m_dossier itself, as the parent of "Lecteur de mails".
    m_dossier = m_temporaire.filePath(QStringLiteral("Mon Courrier"));
    QVERIFY(QDir().mkpath(m_dossier + QStringLiteral("/Lecteur de mails")));
    creerFichier(m_dossier + QStringLiteral("/courrier"), true);
    creerFichier(m_dossier + QStringLiteral("/Lecteur de mails/lecteur"), true);
    creerFichier(m_dossier + QStringLiteral("/lisezmoi.txt"), false);
}

// Each row gives the caption and the line before %D is replaced. It also says whether the fake
// desktop accepts the start, and what must be recorded in the end.
void TestLancementMessagerie::demarrer_data()
{
    QTest::addColumn<QString>("libelle");
    QTest::addColumn<QString>("ligne");
    QTest::addColumn<bool>("systemeAccepte");
    QTest::addColumn<QString>("programme");   // "" when nothing is to be started
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");     // "" when nothing is to be said

    const QString nomme = QStringLiteral("Démarrer Courrier...");
    const QString courrier = QStringLiteral("%D/courrier");
    const QString lecteur = QStringLiteral("%D/Lecteur de mails/lecteur");

    QTest::newRow("path alone") << nomme << courrier << true << courrier << QStringList() << QString();
    // Blanks and tabs at either end are dropped before the line is split.
    QTest::newRow("blanks at both ends") << nomme << QStringLiteral("  %D/courrier \t ") << true
                                         << courrier << QStringList() << QString();
    QTest::newRow("path with blanks") << nomme << lecteur << true << lecteur << QStringList() << QString();
    // The program path keeps its inner blanks. The doubled blank between arguments is not kept as
    // an empty argument. The quoted argument loses its quotes and stays whole.
    QTest::newRow("path with blanks and arguments")
        << nomme << QStringLiteral("%D/Lecteur de mails/lecteur -compose  \"to=a b\" x")
        << true << lecteur << QStringList{QStringLiteral("-compose"), QStringLiteral("to=a b"), QStringLiteral("x")}
        << QString();
    // A quoted path is taken as one piece, and only what follows it becomes arguments.
    QTest::newRow("path in quotes") << nomme << QStringLiteral("\"%D/Lecteur de mails/lecteur\" -x") << true
                                    << lecteur << QStringList{QStringLiteral("-x")} << QString();
    // A bare name is looked up on the search path, and the full path found there is what gets
    // started.
    QTest::newRow("program on the search path")
        << nomme << QStringLiteral("sh -c \"exit 0\"") << true
        << QStandardPaths::findExecutable(QStringLiteral("sh"))
        << QStringList{QStringLiteral("-c"), QStringLiteral("exit 0")} << QString();
    // The line is trimmed to "-compose", which names no program, so that trimmed text is what the
    // message shows.
    QTest::newRow("only arguments") << nomme << QStringLiteral(" -compose") << true << QString()
                                    << QStringList() << Introuvable.arg(QStringLiteral("-compose"));
    QTest::newRow("empty") << nomme << QString() << true << QString() << QStringList() << AucunProgramme;
    QTest::newRow("only blanks") << nomme << QStringLiteral("   ") << true << QString() << QStringList()
                                 << AucunProgramme;
    // The default caption alone means no program was chosen, even when the line names a runnable
    // file.
    QTest::newRow("default caption, valid path") << LibelleMessagerieParDefaut << courrier << true
                                                 << QString() << QStringList() << AucunProgramme;
    // Trimmed, the line is "%D/absent -x". No prefix of it exists, so nothing starts and the
    // message quotes the whole trimmed line.
    QTest::newRow("missing file") << nomme << QStringLiteral(" %D/absent -x ") << true << QString()
                                  << QStringList() << Introuvable.arg(QStringLiteral("%D/absent -x"));
    // A file that exists but lacks execute permission is refused like a missing one.
    QTest::newRow("file that is not a program") << nomme << QStringLiteral("%D/lisezmoi.txt") << true
                                                << QString() << QStringList()
                                                << Introuvable.arg(QStringLiteral("%D/lisezmoi.txt"));
    // A folder is refused even though its path exists.
    QTest::newRow("folder") << nomme << QStringLiteral("%D/Lecteur de mails") << true << QString()
                            << QStringList() << Introuvable.arg(QStringLiteral("%D/Lecteur de mails"));
    // The start is attempted and recorded, but because the desktop reports failure, the not-found
    // message follows with the trimmed line.
    QTest::newRow("system refuses") << nomme << QStringLiteral("%D/courrier -x") << false << courrier
                                    << QStringList{QStringLiteral("-x")}
                                    << Introuvable.arg(QStringLiteral("%D/courrier -x"));
}

void TestLancementMessagerie::demarrer()
{
    QFETCH(QString, libelle);
    QFETCH(QString, ligne);
    QFETCH(bool, systemeAccepte);
    QFETCH(QString, programme);
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);

    EnvironnementTest environnement;
    // Decides what the fake desktop answers when it is asked to start the program.
    environnement.bureau.demarrageReussi = systemeAccepte;
    DemarrerMessagerie(environnement.services, libelle, remplacer(ligne), nullptr);

    // An empty expected program means no start may be recorded at all. Otherwise there must be
    // exactly one, with the path and arguments after %D is replaced.
    if (programme.isEmpty()) {
        QVERIFY(environnement.bureau.demarrages.isEmpty());
    } else {
        QCOMPARE(environnement.bureau.demarrages.size(), 1);
        QCOMPARE(environnement.bureau.demarrages.first().programme, remplacer(programme));
        QCOMPARE(environnement.bureau.demarrages.first().arguments, arguments);
    }
    // At most one message per attempt, always with the information icon and the Vigipost title.
    if (message.isEmpty()) {
        QVERIFY(environnement.dialogues.messages.isEmpty());
    } else {
        QCOMPARE(environnement.dialogues.messages.size(), 1);
        QCOMPARE(environnement.dialogues.messages.first().texte, remplacer(message));
        QCOMPARE(environnement.dialogues.messages.first().icone, Dialogues::Icone::Information);
        QCOMPARE(environnement.dialogues.messages.first().titre, QStringLiteral("Vigipost"));
    }
}

// As the system's own start does with an unquoted path: the first prefix that names a program
// wins, even when a longer one would too.
void TestLancementMessagerie::prefixeLePlusCourt()
{
    // Unquoted line: "courrier" and "courrier de secours" would both name a program once the next
    // line creates the second.
    const QString ligne = m_dossier + QStringLiteral("/courrier de secours -x");
    creerFichier(m_dossier + QStringLiteral("/courrier de secours"), true);
    // Calls the splitter directly with the same resolver DemarrerMessagerie is tested through. The
    // result is empty when nothing resolves.
    const auto commande = DecouperLigneCommande(ligne, ResoudreProgramme);
    QVERIFY(commande);
    QCOMPARE(commande->programme, m_dossier + QStringLiteral("/courrier"));
    // Every word after the winning prefix becomes an argument, blanks being the separators.
    QCOMPARE(commande->arguments, (QStringList{QStringLiteral("de"), QStringLiteral("secours"),
                                               QStringLiteral("-x")}));
    // Removes the extra script so the other tests find the folder as initTestCase left it.
    QFile::remove(m_dossier + QStringLiteral("/courrier de secours"));
}

void TestLancementMessagerie::ligneCommande_data()
{
    QTest::addColumn<QString>("chemin");
    QTest::addColumn<QString>("arguments");
    QTest::addColumn<QString>("ligne");

    // The line is the path, then one blank and the arguments when there are any.
    QTest::newRow("no arguments: no trailing blank") << QStringLiteral("/opt/courrier") << QString()
                                                     << QStringLiteral("/opt/courrier");
    QTest::newRow("arguments after exactly one blank") << QStringLiteral("/opt/courrier")
                                                       << QStringLiteral("-compose") << QStringLiteral("/opt/courrier -compose");
    // With no path stored, the blank still comes before the arguments. This is the " -compose"
    // line that the only-arguments row of demarrer reports as not found.
    QTest::newRow("no path") << QString() << QStringLiteral("-compose") << QStringLiteral(" -compose");
    QTest::newRow("nothing stored") << QString() << QString() << QString();
}

void TestLancementMessagerie::ligneCommande()
{
    QFETCH(QString, chemin);
    QFETCH(QString, arguments);
    QFETCH(QString, ligne);

    EnvironnementTest environnement;
    // The path and the arguments are two separate settings, written here to the test environment's
    // store.
    environnement.reglages.ecrire(QStringLiteral("chemin messagerie"), chemin);
    environnement.reglages.ecrire(QStringLiteral("ligne commande messagerie"), arguments);
    QCOMPARE(LigneCommandeMessagerie(environnement.reglages), ligne);
}

void TestLancementMessagerie::libelle_data()
{
    QTest::addColumn<QString>("nom");
    QTest::addColumn<QString>("libelle");

    // Without a stored name, the caption reads "la messagerie".
    QTest::newRow("no name") << QString() << QStringLiteral("Démarrer la messagerie...");
    QTest::newRow("a name") << QStringLiteral("Courrier Pro") << QStringLiteral("Démarrer Courrier Pro...");
    // Storing "la messagerie" as the name gives the default caption, which demarrer treats as
    // meaning that no program was chosen.
    QTest::newRow("a name that gives the default") << QStringLiteral("la messagerie")
                                                   << LibelleMessagerieParDefaut;
}

void TestLancementMessagerie::libelle()
{
    QFETCH(QString, nom);
    QFETCH(QString, libelle);

    EnvironnementTest environnement;
    environnement.reglages.ecrire(QStringLiteral("nom messagerie"), nom);
    QCOMPARE(LibelleMessagerie(environnement.reglages), libelle);
}

// The launch goes through the test environment's services, so no GUI application is started.
QTEST_GUILESS_MAIN(TestLancementMessagerie)
#include "tst_lancementmessagerie.moc"
