#include "check/DialogueImmediat.h"
#include "store/FichierComptes.h"
#include "tests/support/ScriptsImmediats.h"
#include "tests/support/ServeurPop3Scripte.h"

#include <QSignalSpy>
#include <QtTest>

// The immediate mode's IMAP connection against a scripted server: what it sends, byte for byte,
// when the inbox changes during IDLE, when the server ends the IDLE or the connection, and when
// the server offers no IDLE. Its owner paces the reads; here each one asked for is made at once.
class TestDialogueImmediat : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changementPendantLaVeille_data();
    void changementPendantLaVeille();
    void fin_data();
    void fin();
    void delaiSuspenduPendantLaVeille();
    void delaiApresLaVeilleFinieParLeServeur();
    void relire();
    void existsDuNombreConnu();
};

namespace {

using ScriptsImmediats::lecture;
using ScriptsImmediats::Statut;

// Up to the first IDLE accepted: 1 unread message, UIDNEXT 10.
QString ouverture(const QString &capacites = QStringLiteral("IMAP4rev1 IDLE"))
{
    return ScriptsImmediats::ouverture(QStringLiteral("alice"), QStringLiteral("secret"), capacites);
}

const QString Selection = QStringLiteral("C: a3 EXAMINE INBOX\nS: * 2 EXISTS\nS: * FLAGS (\\Seen)\n"
                                         "S: a3 OK [READ-ONLY] selectionnee\nC: a4 %1\n"
                                         "S: * STATUS INBOX (MESSAGES 2 UNSEEN 1 UIDNEXT 10 UIDVALIDITY 7)\nS: a4 OK\n"
                                         "C: a5 IDLE\nS: + idling\n")
                              .arg(Statut);

// The owner that lets every read asked for be made at once.
void lireAussitot(DialogueImmediat &dialogue)
{
    QObject::connect(&dialogue, &DialogueImmediat::lectureDemandee, &dialogue, &DialogueImmediat::relire);
}

Compte compte(quint16 port)
{
    return Compte{QStringLiteral("Essai"), QStringLiteral("127.0.0.1"), QStringLiteral("alice"), QStringLiteral("secret"),
                  {}, CleCompte::Oui, QStringLiteral("AUCUNE"), QString::number(port), {}, QStringLiteral("IMAP")};
}

}

void TestDialogueImmediat::changementPendantLaVeille_data()
{
    QTest::addColumn<QString>("suite");
    QTest::addColumn<qint32>("nonLus");
    // The IDLE begun by then, the first one included.
    QTest::addColumn<int>("veilles");

    QTest::newRow("nouveau message") << QStringLiteral("S: * 3 EXISTS\nS: * 1 RECENT\nC: DONE\nS: a5 OK\n") + lecture(6, 2, 11)
                                     << 2 << 2;
    QTest::newRow("message lu ailleurs") << QStringLiteral("S: * 1 FETCH (FLAGS (\\Seen))\nC: DONE\nS: a5 OK\n")
                                                + lecture(6, 0, 10)
                                         << 0 << 2;
    QTest::newRow("message effacé") << QStringLiteral("S: * 1 EXPUNGE\nC: DONE\nS: a5 OK\n") + lecture(6, 0, 10) << 0 << 2;
    // Many servers end an IDLE on their own after a while: the count is read and IDLE starts anew.
    QTest::newRow("veille finie par le serveur") << QStringLiteral("S: a5 OK IDLE fini\n") + lecture(6, 1, 10) << 1 << 2;
    // Two news in a row end the IDLE once.
    QTest::newRow("deux changements") << QStringLiteral("S: * 3 EXISTS\nS: * 4 EXISTS\nC: DONE\nS: a5 OK\n")
                                                + lecture(6, 3, 12)
                                      << 3 << 2;
    QTest::newRow("changement pendant la lecture")
        << QStringLiteral("S: * 3 EXISTS\nC: DONE\nS: a5 OK\nC: a6 %1\nS: * 4 EXISTS\n"
                          "S: * STATUS INBOX (MESSAGES 3 UNSEEN 2 UIDNEXT 11 UIDVALIDITY 7)\nS: a6 OK\n")
                   .arg(Statut)
               + lecture(7, 3, 12)
        << 3 << 2;
    // News told while the server was still taking IDLE ends that IDLE as soon as it has begun.
    QTest::newRow("EXISTS entre IDLE et + idling")
        << QStringLiteral("S: a5 OK IDLE fini\n")
               + lecture(6, 1, 10).replace(QStringLiteral("S: + idling\n"), QStringLiteral("S: * 3 EXISTS\nS: + idling\n"))
               + QStringLiteral("C: DONE\nS: a7 OK\n") + lecture(8, 2, 11)
        << 2 << 3;
}

void TestDialogueImmediat::changementPendantLaVeille()
{
    QFETCH(QString, suite);
    QFETCH(qint32, nonLus);
    QFETCH(int, veilles);

    ServeurPop3Scripte serveur({ouverture() + Selection + QStringLiteral("PAUSE\n") + suite});
    DialogueImmediat dialogue;
    QSignalSpy lus(&dialogue, &DialogueImmediat::nombreLu);
    QSignalSpy veille(&dialogue, &DialogueImmediat::veilleCommencee);
    QSignalSpy termine(&dialogue, &DialogueImmediat::termine);
    lireAussitot(dialogue);
    dialogue.demarrer(compte(serveur.port()));

    QVERIFY(veille.wait(10000));
    QCOMPARE(lus.count(), 1);
    QCOMPARE(lus.at(0).at(0).toInt(), 1);
    // The connection stays open for hours: the password went with LOGIN and is not kept.
    QVERIFY(!dialogue.gardeUnSecret());
    const auto etat = lus.at(0).at(1).value<EtatBoite>();
    QCOMPARE(etat.uid, std::make_optional(std::pair<quint32, quint32>(7, 10)));

    serveur.reprendre(0);
    QTRY_VERIFY_WITH_TIMEOUT(veille.count() == veilles && lus.count() >= veilles, 10000);
    QCOMPARE(lus.last().at(0).toInt(), nonLus);
    QVERIFY(dialogue.enVeille());
    QCOMPARE(termine.count(), 0);
    QCOMPARE(serveur.ecart(), QString());
    // Read-only from end to end: nothing that selects for writing, stores or expunges.
    for (const char *commande : {"SELECT", "STORE", "EXPUNGE", "FETCH"})
        QVERIFY2(!serveur.recu(0).contains(commande), commande);
}

void TestDialogueImmediat::fin_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("sansIdle");
    QTest::addColumn<int>("lectures");

    QTest::newRow("BYE pendant la veille") << ouverture() + Selection + QStringLiteral("S: * BYE arret du serveur")
                                           << " [ERREUR: connexion fermée par le serveur]" << false << 1;
    QTest::newRow("connexion fermée pendant la veille") << ouverture() + Selection + QStringLiteral("FERMER")
                                                        << " [ERREUR: connexion fermée par le serveur]" << false << 1;
    QTest::newRow("pas d'IDLE parmi les capacités")
        << ouverture(QStringLiteral("IMAP4rev1 IDLER")) + QStringLiteral("C: a3 LOGOUT\nS: * BYE\nS: a3 OK") << QString()
        << true << 0;
    QTest::newRow("IDLE refusé")
        << ouverture() + Selection.section(QLatin1Char('\n'), 0, -3)
               + QStringLiteral("\nS: a5 NO pas ici\nC: a6 LOGOUT\nS: a6 OK")
        << QString() << true << 1;
    QTest::newRow("EXAMINE refusé")
        << ouverture() + QStringLiteral("C: a3 EXAMINE INBOX\nS: a3 NO pas de boite")
        << " [ERREUR: boîte de réception illisible]" << false << 0;
    QTest::newRow("STATUS sans nombre")
        << ouverture() + QStringLiteral("C: a3 EXAMINE INBOX\nS: a3 OK\nC: a4 %1\nS: a4 OK").arg(Statut)
        << " [ERREUR: nombre de messages illisible]" << false << 0;
}

void TestDialogueImmediat::fin()
{
    QFETCH(QString, script);
    QFETCH(QString, texte);
    QFETCH(bool, sansIdle);
    QFETCH(int, lectures);

    ServeurPop3Scripte serveur({script});
    DialogueImmediat dialogue;
    QSignalSpy lus(&dialogue, &DialogueImmediat::nombreLu);
    QSignalSpy termine(&dialogue, &DialogueImmediat::termine);
    dialogue.demarrer(compte(serveur.port()));

    QVERIFY(termine.wait(10000));
    QCOMPARE(dialogue.sansIdle(), sansIdle);
    // Without IDLE nothing shows this connection's end: the periodic checks make the line.
    if (!sansIdle)
        QCOMPARE(dialogue.TexteResultat(), texte);
    QCOMPARE(lus.count(), lectures);
    QCOMPARE(serveur.ecart(), QString());
}

// The connection's time limit bounds each command, never the wait for news.
void TestDialogueImmediat::delaiSuspenduPendantLaVeille()
{
    ServeurPop3Scripte serveur({ouverture() + Selection + QStringLiteral("C: DONE")});
    DialogueImmediat dialogue;
    QSignalSpy veille(&dialogue, &DialogueImmediat::veilleCommencee);
    dialogue.demarrer(compte(serveur.port()));
    QVERIFY(dialogue.liaison().delaiEnCours());

    QVERIFY(veille.wait(10000));
    QVERIFY(!dialogue.liaison().delaiEnCours());
    dialogue.relire();
    QVERIFY(dialogue.liaison().delaiEnCours());
    QTRY_VERIFY(serveur.recu(0).endsWith("a5 IDLE\r\nDONE\r\n"));
}

// A server that ends IDLE on its own: the count asked again is bounded like any command, so a
// server that then falls silent is not waited for until the renewal.
void TestDialogueImmediat::delaiApresLaVeilleFinieParLeServeur()
{
    ServeurPop3Scripte serveur({ouverture() + Selection + QStringLiteral("S: a5 OK fini\nC: a6 %1").arg(Statut)});
    DialogueImmediat dialogue;
    lireAussitot(dialogue);
    dialogue.demarrer(compte(serveur.port()));
    QTRY_VERIFY(serveur.recu(0).endsWith(("a6 " + Statut + "\r\n").toLatin1()));
    QVERIFY(dialogue.liaison().delaiEnCours());
}

// A renewal or "Vérifier": DONE, the count again and IDLE anew, on the same connection.
void TestDialogueImmediat::relire()
{
    ServeurPop3Scripte serveur({ouverture() + Selection + QStringLiteral("C: DONE\nS: a5 OK\n") + lecture(6, 1, 10)});
    DialogueImmediat dialogue;
    QSignalSpy lus(&dialogue, &DialogueImmediat::nombreLu);
    QSignalSpy veille(&dialogue, &DialogueImmediat::veilleCommencee);
    dialogue.demarrer(compte(serveur.port()));
    QVERIFY(veille.wait(10000));

    dialogue.relire();
    QTRY_VERIFY_WITH_TIMEOUT(veille.count() == 2, 10000);
    QCOMPARE(lus.count(), 2);
    QCOMPARE(serveur.nombreConnexions(), 1);
    QCOMPARE(serveur.ecart(), QString());
}

// An EXISTS of the size already known is no news, in a STATUS answer as during IDLE; the next
// one is, once.
void TestDialogueImmediat::existsDuNombreConnu()
{
    QString selection = Selection;
    selection.replace(QStringLiteral("S: * STATUS"), QStringLiteral("S: * 2 EXISTS\nS: * STATUS"));
    ServeurPop3Scripte serveur({ouverture() + selection + QStringLiteral("S: * 2 EXISTS\nS: * 3 EXISTS\n")});
    DialogueImmediat dialogue;
    QSignalSpy demandes(&dialogue, &DialogueImmediat::lectureDemandee);
    QSignalSpy lignes(&dialogue.liaison(), &LiaisonServeur::ligneRecue);
    dialogue.demarrer(compte(serveur.port()));

    QTRY_VERIFY_WITH_TIMEOUT(!lignes.isEmpty() && lignes.last().at(0).toByteArray() == "* 3 EXISTS", 10000);
    QCOMPARE(demandes.count(), 1);
    QVERIFY(dialogue.enVeille());
    QCOMPARE(serveur.ecart(), QString());
}

QTEST_GUILESS_MAIN(TestDialogueImmediat)
#include "tst_dialogueimmediat.moc"
