/*
 * Runs one full check cycle of the scheduler against a POP3 server on a loopback port, over one
 * account file whose accounts succeed, fail, are switched off or are left blank. initTestCase
 * picks a free port and starts the server through the external script, and cleanupTestCase stops
 * it only if that start succeeded. cycleComplet writes the accounts, points the scheduler's
 * dialogue at the port and collects every line it emits with its address. It then waits for the
 * end-of-decision signal and compares the lines, the addresses, the message total and how often
 * each signal fired.
 */
#include "check/DialoguePop3.h"
#include "check/Planificateur.h"
#include "tests/support/EnvironnementTest.h"

#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

// One check cycle against a real POP3 server, a private Dovecot on a loopback port, over an
// account file that mixes every kind of account.
class TestPop3Reel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest calls initTestCase before cycleComplet and cleanupTestCase after it, so the server is
    // up for the whole cycle.
    void initTestCase();
    void cleanupTestCase();
    void cycleComplet();

private:
    // Runs the server script; its exit code, with its output in sortie.
    static int script(const QStringList &arguments, QString &sortie);

    // The same directory is passed to both start and stop, so stop reaches the instance that start
    // created.
    QTemporaryDir m_dossier;
    quint16 m_port = 0;
    // Set only once start returned 0, so a skipped or failed start leaves cleanupTestCase with
    // nothing to stop.
    bool m_demarre = false;
};

int TestPop3Reel::script(const QStringList &arguments, QString &sortie)
{
    QProcess processus;
    // Merging the channels puts the script's error output into sortie too, which then becomes the
    // skip or failure message.
    processus.setProcessChannelMode(QProcess::MergedChannels);
    processus.start(QStringLiteral(VIGIPOST_SERVEUR_DOVECOT), arguments);
    // A script that runs past 60 seconds is killed and waited for, and the caller gets -1 with a
    // fixed message.
    if (!processus.waitForFinished(60000)) {
        processus.kill();
        processus.waitForFinished();
        sortie = QStringLiteral("le script ne s'est pas terminé");
        return -1;
    }
    sortie = QString::fromLocal8Bit(processus.readAll());
    // A crash counts as -1 whatever exit code it left, so it can never be read as 0, success.
    return processus.exitStatus() == QProcess::NormalExit ? processus.exitCode() : -1;
}

void TestPop3Reel::initTestCase()
{
    QVERIFY(m_dossier.isValid());
    QTcpServer libre;
    // Port 0 lets the system pick a free port; closing the listener releases it so the server can
    // bind it.
    QVERIFY(libre.listen(QHostAddress::LocalHost, 0));
    m_port = libre.serverPort();
    libre.close();

    QString sortie;
    const int code = script({QStringLiteral("start"), m_dossier.path(), QString::number(m_port)}, sortie);
    // Exit code 77 makes the whole test skip, with the script's trimmed output as the reason.
    if (code == 77)
        QSKIP(qPrintable(sortie.trimmed()));
    QVERIFY2(code == 0, qPrintable(sortie));
    m_demarre = true;
}

void TestPop3Reel::cleanupTestCase()
{
    if (!m_demarre)
        return;
    QString sortie;
    QVERIFY2(script({QStringLiteral("stop"), m_dossier.path()}, sortie) == 0,
             qPrintable(sortie));
}

void TestPop3Reel::cycleComplet()
{
    EnvironnementTest env;
    // "Introuvable" names a host under .invalid with an empty label: it is refused before any
    // name server is asked, so the test never leaves this machine.
    env.ecrireComptes(R"(;Vigipost

[Vide]
serveur=127.0.0.1
utilisateur=vide
passe=passe-vide
url=
verification=OUI
[Un]
serveur=127.0.0.1
utilisateur=un
passe=passe-un
url=http://webmail.exemple.invalid/
verification=OUI
[MauvaisPasse]
serveur=127.0.0.1
utilisateur=trois
passe=pas-le-bon
url=
verification=OUI
[Trois]
serveur=127.0.0.1
utilisateur=trois
passe=passe-trois
url=
verification=OUI
[Inconnu]
serveur=127.0.0.1
utilisateur=personne
passe=passe-personne
url=
verification=OUI
[Desactive]
serveur=127.0.0.1
utilisateur=un
passe=passe-un
url=
verification=NON
[Minuscules]
serveur=127.0.0.1
utilisateur=un
passe=passe-un
url=
verification=oui
[Supprime]
serveur=
utilisateur=
passe=
url=
verification=OUI
[Introuvable]
serveur=pop..vigipost.invalid
utilisateur=un
passe=passe-un
url=
verification=OUI
[PortFerme]
serveur=127.0.0.2
utilisateur=un
passe=passe-un
url=http://ferme.exemple.invalid/
verification=OUI
[Beaucoup]
serveur=127.0.0.1
utilisateur=beaucoup
passe=passe-beaucoup
url=
verification=OUI
)");

    Planificateur planificateur(env.connexion, env.comptes, env.reglages);
    planificateur.dialogue().setPort(m_port);
    QStringList lignes, adresses;
    connect(&planificateur, &Planificateur::ligneAjoutee, this, [&](const QString &ligne, const QString &adresse) {
        lignes << ligne;
        adresses << adresse;
    });
    QSignalSpy decision(&planificateur, &Planificateur::decisionTerminee);
    QSignalSpy glissement(&planificateur, &Planificateur::glissementDemande);

    planificateur.LancerVerification();
    // The cycle may take up to 120 seconds before the decision signal counts as missing.
    QVERIFY(decision.wait(120000));

    // Eleven accounts give eight lines: Desactive (NON), Minuscules (lowercase oui) and Supprime
    // (empty fields) give none. Names with a url get an asterisk, and a wrong password and an
    // unknown user give the same text.
    QCOMPARE(lignes, QStringList({
                         "Vide [0 message reçu]",
                         "Un* [1 message reçu]",
                         "MauvaisPasse [ERREUR: passe incorrect]",
                         "Trois [3 messages reçus]",
                         "Inconnu [ERREUR: passe incorrect]",
                         "Introuvable [ERREUR: serveur inconnu]",
                         "PortFerme* [ERREUR: connexion refusée par le serveur]",
                         "Beaucoup [123 messages reçus]",
                     }));
    // An account with an empty url gets "xxx" in place of an address.
    QCOMPARE(adresses, QStringList({"xxx", "http://webmail.exemple.invalid/", "xxx", "xxx", "xxx", "xxx",
                                    "http://ferme.exemple.invalid/", "xxx"}));
    // Only successful accounts add to the total: 0 + 1 + 3 + 123 = 127; the errors add nothing.
    QCOMPARE(planificateur.TotalMessages(), 127);
    QCOMPARE(glissement.count(), 1);
    QCOMPARE(decision.count(), 1);
}

// The test needs an event loop for signals and sockets but no widgets.
QTEST_GUILESS_MAIN(TestPop3Reel)
#include "tst_pop3reel.moc"
