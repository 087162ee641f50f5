/*
 * Checks SuiviNouveaux, which compares a mailbox's message count and state with what it stored at
 * the previous check and returns how many messages are new. Each nouveaux row makes two checks on
 * one key. The first only records and returns 0, and the second must return the expected number. A
 * key for another user of the same server starts from nothing. The other tests reopen the file in
 * a new instance, check its permissions and whether host case matters, and feed it damaged values
 * that must still give a count within range.
 */
#include "check/SuiviNouveaux.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// Which messages are new since a mailbox's last check, and the file that remembers it.
class TestSuiviNouveaux : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nouveaux_data();
    void nouveaux();
    void leFichierSurvitAuRedemarrage();
    void unFichierAbimeNeDonneQueDesNombresPossibles_data();
    void unFichierAbimeNeDonneQueDesNombresPossibles();
};

namespace {

// The state compared by identifiers: the set holds them and the UID pair stays empty.
EtatBoite parIdentifiants(const QList<QByteArray> &identifiants)
{
    return EtatBoite{QSet<QByteArray>(identifiants.cbegin(), identifiants.cend()), {}};
}

// The state compared by the pair UIDVALIDITY, UIDNEXT, with the identifier set left empty.
EtatBoite parUid(qint32 validite, qint32 suivant)
{
    return EtatBoite{{}, std::pair{validite, suivant}};
}

// One check's input: the message count the mailbox reports and the state seen with it.
struct Controle
{
    qint32 nombre;
    EtatBoite etat;
};

}

// QTest::addColumn<Controle> needs Controle registered as a metatype.
Q_DECLARE_METATYPE(Controle)

void TestSuiviNouveaux::nouveaux_data()
{
    QTest::addColumn<Controle>("avant");
    QTest::addColumn<Controle>("apres");
    QTest::addColumn<qint32>("nouveaux");

    // The count stays at 2 but only "c" was not seen before, so the result is 1 and not 0.
    QTest::newRow("un arrivé, un parti") << Controle{2, parIdentifiants({"a", "b"})}
                                         << Controle{2, parIdentifiants({"b", "c"})} << 1;
    QTest::newRow("deux arrivés") << Controle{1, parIdentifiants({"a"})} << Controle{3, parIdentifiants({"a", "b", "c"})}
                                  << 2;
    // Messages that left never make the result negative: 3 down to 1 gives 0.
    QTest::newRow("partis seulement") << Controle{3, parIdentifiants({"a", "b", "c"})} << Controle{1, parIdentifiants({"b"})}
                                      << 0;
    // With the same UIDVALIDITY 7, UIDNEXT going from 40 to 43 gives 3, even though the count fell
    // from 4 to 2.
    QTest::newRow("UIDNEXT avancé") << Controle{4, parUid(7, 40)} << Controle{2, parUid(7, 43)} << 3;
    // A changed UIDVALIDITY (7 to 8) gives 0 even though the count rose from 4 to 9.
    QTest::newRow("UIDVALIDITY changé") << Controle{4, parUid(7, 40)} << Controle{9, parUid(8, 90)} << 0;
    // With no identifiers and no UIDs, the count difference is used: 5 − 3 = 2; the next row shows
    // a fall gives 0.
    QTest::newRow("compte qui grandit") << Controle{3, {}} << Controle{5, {}} << 2;
    QTest::newRow("compte qui baisse") << Controle{5, {}} << Controle{3, {}} << 0;
    // A count-only record followed by a check with identifiers: the expected result is 1.
    QTest::newRow("identifiants après un compte seul") << Controle{3, {}} << Controle{4, parIdentifiants({"a"})} << 1;
}

void TestSuiviNouveaux::nouveaux()
{
    QFETCH(Controle, avant);
    QFETCH(Controle, apres);
    QFETCH(qint32, nouveaux);

    QTemporaryDir dossier;
    // The file sits in a subdirectory that does not exist yet; the check at 252 shows the first
    // call creates it and writes the file.
    SuiviNouveaux suivi(dossier.filePath(QStringLiteral("etat/nouveaux.json")));
    const QString boite = SuiviNouveaux::cle(QStringLiteral("POP3"), QStringLiteral("pop.exemple.fr"), 995,
                                             QStringLiteral("jean"));
    // The first check of a mailbox only records.
    QCOMPARE(suivi.nouveaux(boite, avant.nombre, avant.etat), 0);
    QVERIFY(QFile::exists(dossier.filePath(QStringLiteral("etat/nouveaux.json"))));
    QCOMPARE(suivi.nouveaux(boite, apres.nombre, apres.etat), nouveaux);
    // Another mailbox of the same server is another mailbox.
    const QString autre = SuiviNouveaux::cle(QStringLiteral("POP3"), QStringLiteral("pop.exemple.fr"), 995,
                                             QStringLiteral("marie"));
    // A key never seen before falls under the first-check rule and gives 0, whatever the counts.
    QCOMPARE(suivi.nouveaux(autre, apres.nombre, apres.etat), 0);
}

void TestSuiviNouveaux::leFichierSurvitAuRedemarrage()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("nouveaux.json"));
    // The host is given in mixed case here and in lowercase at 276, and the reopened file still
    // finds the entry.
    const QString boite = SuiviNouveaux::cle(QStringLiteral("IMAP"), QStringLiteral("Imap.Exemple.fr"), 993,
                                             QStringLiteral("jean"));
    {
        // The inner scope destroys this instance before the second one reads the file, so only
        // what went to disk carries over.
        SuiviNouveaux suivi(chemin);
        suivi.nouveaux(boite, 1, parIdentifiants({"a"}));
    }
    // Its owner alone may read it.
    const QFileDevice::Permissions autres = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // None of the group or other permission bits may be set on the file.
    QCOMPARE(QFile::permissions(chemin) & autres, QFileDevice::Permissions());
    QVERIFY(QFile::permissions(chemin).testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    SuiviNouveaux apresRedemarrage(chemin);
    const QString memeBoite = SuiviNouveaux::cle(QStringLiteral("IMAP"), QStringLiteral("imap.exemple.fr"), 993,
                                                 QStringLiteral("jean"));
    // The record holds "a" and the mailbox now has "a" and "b", so one message is new.
    QCOMPARE(apresRedemarrage.nouveaux(memeBoite, 2, parIdentifiants({"a", "b"})), 1);
}

void TestSuiviNouveaux::unFichierAbimeNeDonneQueDesNombresPossibles_data()
{
    QTest::addColumn<QByteArray>("boite");
    QTest::addColumn<Controle>("controle");
    QTest::addColumn<qint32>("nouveaux");

    // A stored count of −5 against 3 messages gives 3, no more than the mailbox holds.
    QTest::newRow("nombre négatif") << QByteArray(R"({"nombre": -5})") << Controle{3, {}} << 3;
    // The smallest 64-bit value as the stored count still gives 3, where subtracting it would
    // overflow.
    QTest::newRow("nombre au bout de 64 bits")
        << QByteArray(R"({"nombre": -9223372036854775808})") << Controle{3, {}} << 3;
    // A UIDNEXT of the smallest 32-bit value with the same UIDVALIDITY 7 and a current UIDNEXT of
    // 10 gives 10, not an overflowed difference.
    QTest::newRow("UIDNEXT négatif") << QByteArray(R"({"nombre": 1, "uidvalidity": 7, "uidnext": -2147483648})")
                                    << Controle{1, parUid(7, 10)} << 10;
}

// A file edited by hand or damaged never gives more new messages than the mailbox holds, nor
// fewer than none.
void TestSuiviNouveaux::unFichierAbimeNeDonneQueDesNombresPossibles()
{
    QFETCH(QByteArray, boite);
    QFETCH(Controle, controle);
    QFETCH(qint32, nouveaux);

    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("nouveaux.json"));
    QFile fichier(chemin);
    QVERIFY(fichier.open(QIODevice::WriteOnly));
    // The key written here must match what cle builds at 309 for the same protocol, host, port and
    // user, or the damaged entry would never be read.
    fichier.write(R"({"POP3 pop.exemple.fr:110 jean": )" + boite + '}');
    fichier.close();
    SuiviNouveaux suivi(chemin);
    const QString cle = SuiviNouveaux::cle(QStringLiteral("POP3"), QStringLiteral("pop.exemple.fr"), 110,
                                           QStringLiteral("jean"));
    QCOMPARE(suivi.nouveaux(cle, controle.nombre, controle.etat), nouveaux);
}

QTEST_GUILESS_MAIN(TestSuiviNouveaux)
#include "tst_suivinouveaux.moc"
