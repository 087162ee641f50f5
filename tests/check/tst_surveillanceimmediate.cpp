#include "auth/FabriqueIdentifiants.h"
#include "check/DialogueImmediat.h"
#include "check/SurveillanceImmediate.h"
#include "store/CleTrousseau.h"
#include "store/Reglages.h"
#include "tests/support/FauxTrousseau.h"
#include "tests/support/ScriptsImmediats.h"
#include "tests/support/ServeurPop3Scripte.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

// One account's connection in the immediate mode, its clock moved by hand: the IDLE renewed when
// due, a silent connection given up, a lost one reopened after growing waits, the line showing
// the last attempt's error.
class TestSurveillanceImmediate : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void renouvellement_data();
    void renouvellement();
    void serveurMuet();
    void attentesCroissantes_data();
    void attentesCroissantes();
    void attenteApresUneConnexionBreve();
    void serveurQuiSignaleSansCesse_data();
    void serveurQuiSignaleSansCesse();
    void relireSansAttendre();
    void sansIdle();
    void passeDuTrousseau_data();
    void passeDuTrousseau();
};

namespace {

using ScriptsImmediats::Statut;

// Login up to the first IDLE accepted, with `nonLus` unread messages.
QString ouverture(int nonLus = 1)
{
    return ScriptsImmediats::ouverture(QStringLiteral("alice"), QStringLiteral("secret"), QStringLiteral("IMAP4rev1 IDLE"))
           + QStringLiteral("C: a3 EXAMINE INBOX\nS: a3 OK\n") + ScriptsImmediats::lecture(4, nonLus, 10);
}

Compte compte(quint16 port)
{
    return Compte{QStringLiteral("Essai"), QStringLiteral("127.0.0.1"), QStringLiteral("alice"), QStringLiteral("secret"),
                  {}, CleCompte::Oui, QStringLiteral("AUCUNE"), QString::number(port), {}, QStringLiteral("IMAP")};
}

using Etat = SurveillanceImmediate::Etat;

// The credentials as the program finds them; the keyring counts once the settings say so.
struct Sources
{
    QTemporaryDir dossier;
    Reglages reglages{dossier.filePath(QStringLiteral("reglages.ini"))};
    FauxTrousseau trousseau;
    FabriqueIdentifiants identifiants{reglages, trousseau};
};

// Turns of a server that keeps asking for the count: more than any pace could allow.
constexpr int Tours = 200;

// Login and EXAMINE telling 3 messages, then `Tours` turns of the same trick, each numbered.
QString tours(const QString &apresExamen, const std::function<QString(int)> &tour)
{
    QString script = ScriptsImmediats::ouverture(QStringLiteral("alice"), QStringLiteral("secret"),
                                                 QStringLiteral("IMAP4rev1 IDLE"))
                     + QStringLiteral("C: a3 EXAMINE INBOX\nS: * 3 EXISTS\nS: a3 OK\n") + apresExamen;
    for (int numero = 0; numero < Tours; ++numero)
        script += tour(numero);
    return script;
}

// A server whose every news asks for the count again, and the connection over it on the test's
// clock: the reads it makes, each at the moment of the clock it was made.
struct ServeurInsistant
{
    explicit ServeurInsistant(const QString &script)
        : serveur({script})
    {
    }

    int lectures() const { return int(serveur.recu(0).count(ScriptsImmediats::Statut.toLatin1())); }

    // Waits until the connection has nothing more to do on its own: a read waits for its turn, the
    // connection is given up, or it listens with the server's last news handled. Each read made
    // meanwhile is noted at the clock's moment. False when a read waits.
    bool attendreLeCalme()
    {
        const auto calme = [this] {
            if (surveillance.lectureRetenue() || surveillance.etat() != Etat::Connectee || lectures() >= Tours)
                return true;
            // After a line other than its go-ahead, a connection still listening has let it pass.
            return dialogue && dialogue->enVeille() && lignes && !lignes->isEmpty()
                   && lignes->last().at(0).toByteArray() != "+ idling";
        };
        const bool atteint = QTest::qWaitFor(calme, 10000);
        while (moments.size() < lectures())
            moments << temps;
        return atteint && surveillance.lectureRetenue() && surveillance.etat() == Etat::Connectee;
    }

    // Up to the first count read.
    bool ouvrir()
    {
        surveillance.ouvrir();
        dialogue = surveillance.findChild<DialogueImmediat *>();
        lignes.emplace(&dialogue->liaison(), &LiaisonServeur::ligneRecue);
        return QTest::qWaitFor([this] { return surveillance.etat() == Etat::Connectee; }, 10000);
    }

    // The most reads made within one second of the clock.
    int plusParSeconde() const
    {
        int plus = 0;
        for (const qint64 debut : moments)
            plus = std::max(plus, int(std::count_if(moments.begin(), moments.end(), [debut](qint64 moment) {
                                return moment >= debut && moment < debut + 1000;
                            })));
        return plus;
    }

    ServeurPop3Scripte serveur;
    qint64 temps = 1000000;
    Sources sources;
    SurveillanceImmediate surveillance{compte(serveur.port()), sources.identifiants, [this] { return temps; }};
    QPointer<DialogueImmediat> dialogue;
    std::optional<QSignalSpy> lignes;
    QList<qint64> moments;
};

}

// The IDLE is renewed a renewal period after it began, whatever the server said meanwhile: lines
// that only keep the connection alive do not put the renewal off.
void TestSurveillanceImmediate::renouvellement_data()
{
    QTest::addColumn<bool>("entretien");
    QTest::newRow("serveur silencieux") << false;
    QTest::newRow("lignes d'entretien pendant la veille") << true;
}

void TestSurveillanceImmediate::renouvellement()
{
    QFETCH(bool, entretien);
    // The keep-alive line comes once the test has moved the clock.
    const QString pendant = entretien ? QStringLiteral("PAUSE\nS: * OK toujours la\n") : QString();
    ServeurPop3Scripte serveur({ouverture() + pendant + QStringLiteral("C: DONE\nS: a5 OK\n")
                                + ScriptsImmediats::lecture(6, 1, 10)});
    qint64 temps = 1000000;
    Sources sources;
    SurveillanceImmediate surveillance(compte(serveur.port()), sources.identifiants, [&temps] { return temps; });
    QSignalSpy resultats(&surveillance, &SurveillanceImmediate::resultatChange);
    surveillance.ouvrir();
    QTRY_COMPARE_WITH_TIMEOUT(surveillance.etat(), Etat::Connectee, 10000);
    QCOMPARE(surveillance.TexteResultat(), QStringLiteral(" [1 message non lu]"));
    QVERIFY(surveillance.premiereLecture());
    QTRY_VERIFY(serveur.recu(0).endsWith("a5 IDLE\r\n"));
    qint64 avance = 0;
    if (entretien) {
        QSignalSpy lignes(&surveillance.findChild<DialogueImmediat *>()->liaison(), &LiaisonServeur::ligneRecue);
        avance = SurveillanceImmediate::RenouvellementMs / 2;
        temps += avance;
        surveillance.echeance();
        serveur.reprendre(0);
        QVERIFY(lignes.wait(10000));
    }

    // Just before the renewal nothing is sent; the script would see a DONE too early.
    temps += SurveillanceImmediate::RenouvellementMs - avance - 1;
    surveillance.echeance();
    temps += 1;
    surveillance.echeance();
    QTRY_VERIFY_WITH_TIMEOUT(serveur.recu(0).endsWith("a7 IDLE\r\n"), 10000);
    QTRY_COMPARE(resultats.count(), 2);
    QVERIFY(!surveillance.premiereLecture());
    QCOMPARE(surveillance.etat(), Etat::Connectee);
    QCOMPARE(serveur.nombreConnexions(), 1);
    QCOMPARE(serveur.ecart(), QString());
}

// A server that says nothing for longer than the renewal and the limit is dead: the connection is
// given up, and reopened after the first wait.
void TestSurveillanceImmediate::serveurMuet()
{
    ServeurPop3Scripte serveur({ouverture() + QStringLiteral("C: DONE"), ouverture(3)});
    qint64 temps = 1000000;
    Sources sources;
    SurveillanceImmediate surveillance(compte(serveur.port()), sources.identifiants, [&temps] { return temps; });
    surveillance.ouvrir();
    QTRY_COMPARE_WITH_TIMEOUT(surveillance.etat(), Etat::Connectee, 10000);
    QTRY_VERIFY(serveur.recu(0).endsWith("a5 IDLE\r\n"));

    temps += SurveillanceImmediate::RenouvellementMs;
    surveillance.echeance();
    QTRY_VERIFY(serveur.recu(0).endsWith("DONE\r\n"));
    temps += SurveillanceImmediate::SilenceMaximalMs - SurveillanceImmediate::RenouvellementMs;
    surveillance.echeance();
    QCOMPARE(surveillance.etat(), Etat::Connectee);
    temps += 1;
    surveillance.echeance();
    QCOMPARE(surveillance.etat(), Etat::Attente);
    QCOMPARE(surveillance.TexteResultat(), QStringLiteral(" [ERREUR: le serveur ne répond pas]"));
    QVERIFY(!surveillance.compteLu());
    QTRY_VERIFY(serveur.connexionFermee(0));

    temps += 5000;
    surveillance.echeance();
    QTRY_COMPARE_WITH_TIMEOUT(surveillance.etat(), Etat::Connectee, 10000);
    QCOMPARE(surveillance.TexteResultat(), QStringLiteral(" [3 messages non lus]"));
    QCOMPARE(serveur.nombreConnexions(), 2);
    QCOMPARE(serveur.ecart(), QString());
}

// 5 s, 30 s, 2 min, then every 10 min; each failure shows on the line; reouvrir() waits no more.
// The same when each reopening reads its count and is lost again soon after.
void TestSurveillanceImmediate::attentesCroissantes_data()
{
    QTest::addColumn<bool>("rouverte");
    QTest::newRow("connexion refusée") << false;
    QTest::newRow("connexion rouverte, perdue de nouveau") << true;
}

void TestSurveillanceImmediate::attentesCroissantes()
{
    QFETCH(bool, rouverte);
    QTcpServer ferme;
    QVERIFY(ferme.listen(QHostAddress::LocalHost, 0));
    const quint16 portFerme = ferme.serverPort();
    ferme.close();
    const QString breve = ouverture() + QStringLiteral("FERMER");
    ServeurPop3Scripte serveur(QStringList(7, breve));

    qint64 temps = 1000000;
    Sources sources;
    SurveillanceImmediate surveillance(compte(rouverte ? serveur.port() : portFerme), sources.identifiants,
                                       [&temps] { return temps; });
    QSignalSpy resultats(&surveillance, &SurveillanceImmediate::resultatChange);
    surveillance.ouvrir();
    QTRY_COMPARE_WITH_TIMEOUT(surveillance.etat(), Etat::Attente, 10000);
    QVERIFY(surveillance.TexteResultat().startsWith(QStringLiteral(" [ERREUR: ")));

    for (const qint64 attente : {5000, 30000, 120000, 600000, 600000}) {
        temps += attente - 1;
        surveillance.echeance();
        QCOMPARE(surveillance.etat(), Etat::Attente);
        temps += 1;
        const int avant = int(resultats.count());
        surveillance.echeance();
        QCOMPARE(surveillance.etat(), Etat::Ouverture);
        QTRY_COMPARE_WITH_TIMEOUT(surveillance.etat(), Etat::Attente, 10000);
        // The count read, then the loss.
        QCOMPARE(resultats.count(), avant + (rouverte ? 2 : 1));
    }

    surveillance.ouvrir();
    QCOMPARE(surveillance.etat(), Etat::Ouverture);
}

// A server that drops each connection right after IDLE has begun is not rewarded with the first
// wait again: only a connection that listened for a renewal period brings it back.
void TestSurveillanceImmediate::attenteApresUneConnexionBreve()
{
    const QString breve = ouverture() + QStringLiteral("FERMER");
    ServeurPop3Scripte serveur({breve, breve,
                                ouverture() + QStringLiteral("C: DONE\nS: a5 OK\n") + ScriptsImmediats::lecture(6, 1, 10)
                                    + QStringLiteral("FERMER"),
                                breve});
    qint64 temps = 1000000;
    Sources sources;
    SurveillanceImmediate surveillance(compte(serveur.port()), sources.identifiants, [&temps] { return temps; });
    surveillance.ouvrir();
    QTRY_COMPARE_WITH_TIMEOUT(surveillance.etat(), Etat::Attente, 10000);
    QCOMPARE(surveillance.TexteResultat(), QStringLiteral(" [ERREUR: connexion fermée par le serveur]"));

    const auto rouvrirApres = [&](qint64 attente) {
        temps += attente - 1;
        surveillance.echeance();
        QCOMPARE(surveillance.etat(), Etat::Attente);
        temps += 1;
        surveillance.echeance();
        QCOMPARE(surveillance.etat(), Etat::Ouverture);
    };
    rouvrirApres(5000);
    QTRY_COMPARE_WITH_TIMEOUT(surveillance.etat(), Etat::Attente, 10000);
    rouvrirApres(30000);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(surveillance.etat(), Etat::Connectee, 10000);
    QTRY_VERIFY(serveur.recu(2).endsWith("a5 IDLE\r\n"));
    temps += SurveillanceImmediate::RenouvellementMs;
    surveillance.echeance();
    QTRY_COMPARE_WITH_TIMEOUT(surveillance.etat(), Etat::Attente, 10000);
    QVERIFY(serveur.recu(2).endsWith("a7 IDLE\r\n"));
    rouvrirApres(5000);
    QTRY_COMPARE_WITH_TIMEOUT(surveillance.etat(), Etat::Attente, 10000);
    rouvrirApres(30000);
    QVERIFY(!QTest::currentTestFailed());
    QCOMPARE(serveur.nombreConnexions(), 4);
    QCOMPARE(serveur.ecart(), QString());
}

void TestSurveillanceImmediate::serveurQuiSignaleSansCesse_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<bool>("fautif");

    using ScriptsImmediats::lecture;
    // Each turn but the last kind: the IDLE under tag 5 + 2n, the count under the next one.
    const QString enVeille = lecture(4, 1, 10);
    QTest::newRow("EXISTS du nombre connu après chaque IDLE")
        << tours(enVeille, [](int n) {
               return QStringLiteral("S: * 3 EXISTS\nC: DONE\nS: a%1 OK\n").arg(5 + 2 * n) + lecture(6 + 2 * n, 1, 10);
           })
        << false;
    QTest::newRow("EXISTS sans nouveau message après chaque IDLE")
        << tours(enVeille, [](int n) {
               return QStringLiteral("S: * %1 EXISTS\nC: DONE\nS: a%2 OK\n").arg(4 + n).arg(5 + 2 * n)
                      + lecture(6 + 2 * n, 1, 10);
           })
        << true;
    QTest::newRow("IDLE fini aussitôt")
        << tours(enVeille, [](int n) { return QStringLiteral("S: a%1 OK\n").arg(5 + 2 * n) + lecture(6 + 2 * n, 1, 10); })
        << true;
    QTest::newRow("EXISTS dans chaque réponse à STATUS")
        << tours(QString(), [](int n) {
               return QStringLiteral("C: a%1 %2\nS: * %3 EXISTS\n"
                                     "S: * STATUS INBOX (MESSAGES 3 UNSEEN 1 UIDNEXT 10 UIDVALIDITY 7)\nS: a%1 OK\n")
                   .arg(4 + n)
                   .arg(ScriptsImmediats::Statut)
                   .arg(4 + n);
           })
        << true;
}

// A server may ask for the count without end. An EXISTS of the count already known asks
// nothing; every other news waits its turn, a turn that grows while the reads find nothing new,
// and a run of such reads gives the connection up as faulty, with a line of its own.
void TestSurveillanceImmediate::serveurQuiSignaleSansCesse()
{
    QFETCH(QString, script);
    QFETCH(bool, fautif);

    ServeurInsistant banc(script);
    QVERIFY(banc.ouvrir());
    while (banc.attendreLeCalme()) {
        banc.temps = *banc.surveillance.lectureRetenue();
        banc.surveillance.echeance();
    }

    QVERIFY2(banc.plusParSeconde() <= 2, qPrintable(QStringLiteral("%1 lectures en une seconde").arg(banc.plusParSeconde())));
    QCOMPARE(banc.serveur.ecart(), QString());
    if (!fautif) {
        QCOMPARE(banc.moments.size(), 1);
        QCOMPARE(banc.surveillance.etat(), Etat::Connectee);
        QVERIFY(banc.dialogue->enVeille());
        return;
    }
    QCOMPARE(banc.surveillance.etat(), Etat::Attente);
    QCOMPARE(banc.surveillance.TexteResultat(),
             QStringLiteral(" [ERREUR: le serveur signale sans cesse des changements]"));
    QVERIFY(!banc.surveillance.compteLu());
    QVERIFY2(banc.moments.size() <= 12, qPrintable(QString::number(banc.moments.size())));
    // The waits grow, up to minutes.
    for (qsizetype i = 2; i < banc.moments.size(); ++i)
        QVERIFY(banc.moments[i] - banc.moments[i - 1] >= banc.moments[i - 1] - banc.moments[i - 2]);
    QVERIFY(banc.moments.last() - banc.moments[banc.moments.size() - 2] >= 2 * 60000);
    QTRY_VERIFY(banc.serveur.connexionFermee(0));
    // Given up as a lost connection is: reopened after the first wait.
    banc.temps += 5000;
    banc.surveillance.echeance();
    QCOMPARE(banc.surveillance.etat(), Etat::Ouverture);
}

// "Vérifier" reads the count at once, whatever turn the server's own requests wait for.
void TestSurveillanceImmediate::relireSansAttendre()
{
    ServeurInsistant banc(tours(ScriptsImmediats::lecture(4, 1, 10), [](int n) {
        return QStringLiteral("S: a%1 OK\n").arg(5 + 2 * n) + ScriptsImmediats::lecture(6 + 2 * n, 1, 10);
    }));
    QVERIFY(banc.ouvrir());
    // The opening's read, then the first one asked for after it, at once.
    QVERIFY(banc.attendreLeCalme());
    QCOMPARE(banc.lectures(), 2);
    for (int lectures = 3; lectures <= 5; ++lectures) {
        banc.surveillance.relire();
        QVERIFY(banc.attendreLeCalme());
        QCOMPARE(banc.lectures(), lectures);
    }
    QCOMPARE(banc.moments, QList<qint64>(5, banc.temps));
    QCOMPARE(banc.surveillance.etat(), Etat::Connectee);
    QCOMPARE(banc.serveur.ecart(), QString());
}

// Without IDLE the account stays with the periodic checks: no line of its own, no new attempt.
void TestSurveillanceImmediate::sansIdle()
{
    ServeurPop3Scripte serveur({ScriptsImmediats::ouverture(QStringLiteral("alice"), QStringLiteral("secret"),
                                                            QStringLiteral("IMAP4rev1"))
                                + QStringLiteral("C: a3 LOGOUT\nS: a3 OK")});
    qint64 temps = 1000000;
    Sources sources;
    SurveillanceImmediate surveillance(compte(serveur.port()), sources.identifiants, [&temps] { return temps; });
    QSignalSpy resultats(&surveillance, &SurveillanceImmediate::resultatChange);
    surveillance.ouvrir();
    QTRY_COMPARE_WITH_TIMEOUT(surveillance.etat(), Etat::SansIdle, 10000);
    QCOMPARE(resultats.count(), 0);

    temps += 3600000;
    surveillance.echeance();
    surveillance.ouvrir();
    QCOMPARE(surveillance.etat(), Etat::SansIdle);
    QCOMPARE(serveur.nombreConnexions(), 1);
    QCOMPARE(serveur.ecart(), QString());
}

void TestSurveillanceImmediate::passeDuTrousseau_data()
{
    QTest::addColumn<bool>("present");
    QTest::addColumn<QString>("panne");
    QTest::addColumn<QString>("texte");

    QTest::newRow("passe lu") << true << QString() << " [1 message non lu]";
    QTest::newRow("passe absent") << false << QString() << QStringLiteral(" [ERREUR: mot de passe absent du trousseau]");
    QTest::newRow("trousseau verrouillé") << true << "verrouillé" << QStringLiteral(" [ERREUR: trousseau inaccessible]");
}

// An account without a password in the file logs in with the keyring's; without one nothing is
// sent, and the line says why.
void TestSurveillanceImmediate::passeDuTrousseau()
{
    QFETCH(bool, present);
    QFETCH(QString, panne);
    QFETCH(QString, texte);

    ServeurPop3Scripte serveur({ouverture()});
    Compte sansPasse = compte(serveur.port());
    sansPasse.passe.clear();
    Sources sources;
    sources.reglages.ecrire(CleReglage::Trousseau, QStringLiteral("1"));
    if (present)
        sources.trousseau.entrees.insert(CleTrousseau(sansPasse), QStringLiteral("secret"));
    sources.trousseau.panne = panne;
    qint64 temps = 1000000;
    SurveillanceImmediate surveillance(sansPasse, sources.identifiants, [&temps] { return temps; });
    QSignalSpy resultats(&surveillance, &SurveillanceImmediate::resultatChange);
    surveillance.ouvrir();

    QVERIFY(resultats.wait(10000));
    QCOMPARE(surveillance.TexteResultat(), texte);
    QCOMPARE(serveur.nombreConnexions(), present && panne.isEmpty() ? 1 : 0);
    QCOMPARE(serveur.ecart(), QString());
}

QTEST_GUILESS_MAIN(TestSurveillanceImmediate)
#include "tst_surveillanceimmediate.moc"
