#include "check/SuiviNouveaux.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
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
    void fichierDeLaVersionPrecedente();
    void ecritSurDemandeSansLesBoitesDisparues();
    void unFichierAbimeNeDonneQueDesNombresPossibles_data();
    void unFichierAbimeNeDonneQueDesNombresPossibles();
};

namespace {

EtatBoite parIdentifiants(const QList<QByteArray> &identifiants)
{
    return EtatBoite{QSet<QByteArray>(identifiants.cbegin(), identifiants.cend()), {}};
}

EtatBoite parUid(quint32 validite, quint32 suivant)
{
    return EtatBoite{{}, std::pair{validite, suivant}};
}

struct Controle
{
    qint32 nombre;
    EtatBoite etat;
};

QString boite(const QString &utilisateur)
{
    return SuiviNouveaux::cle(QStringLiteral("POP3"), QStringLiteral("pop.exemple.fr"), 995, utilisateur);
}

QJsonObject lireJson(const QString &chemin)
{
    QFile fichier(chemin);
    if (!fichier.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(fichier.readAll()).object();
}

}

Q_DECLARE_METATYPE(Controle)

void TestSuiviNouveaux::nouveaux_data()
{
    QTest::addColumn<Controle>("avant");
    QTest::addColumn<Controle>("apres");
    QTest::addColumn<qint32>("nouveaux");

    QTest::newRow("un arrivé, un parti") << Controle{2, parIdentifiants({"a", "b"})}
                                         << Controle{2, parIdentifiants({"b", "c"})} << 1;
    QTest::newRow("deux arrivés") << Controle{1, parIdentifiants({"a"})} << Controle{3, parIdentifiants({"a", "b", "c"})}
                                  << 2;
    QTest::newRow("partis seulement") << Controle{3, parIdentifiants({"a", "b", "c"})} << Controle{1, parIdentifiants({"b"})}
                                      << 0;
    // Ids are bytes: one that is not UTF-8 is the same message at the next check, and two of
    // them are never taken for one another.
    QTest::newRow("identifiants qui ne sont pas de l'UTF-8")
        << Controle{3, parIdentifiants({"\xff\xfe", "b\xe9", "c"})} << Controle{3, parIdentifiants({"\xff\xfe", "b\xe9", "c"})}
        << 0;
    QTest::newRow("deux identifiants non UTF-8 distincts") << Controle{1, parIdentifiants({"\xff"})}
                                                           << Controle{2, parIdentifiants({"\xff", "\xfe"})} << 1;
    QTest::newRow("identifiants UTF-8 et caractères d'échappement")
        << Controle{2, parIdentifiants({"\xc3\xa9t\xc3\xa9", "x%41\\\"", QByteArray("nul\0!", 5)})}
        << Controle{3, parIdentifiants({"\xc3\xa9t\xc3\xa9", "x%41\\\"", QByteArray("nul\0!", 5), "xA\\\""})} << 1;
    QTest::newRow("UIDNEXT avancé") << Controle{4, parUid(7, 40)} << Controle{2, parUid(7, 43)} << 3;
    QTest::newRow("UIDVALIDITY changé") << Controle{4, parUid(7, 40)} << Controle{9, parUid(8, 90)} << 0;
    QTest::newRow("numérotation au-delà de 2^31") << Controle{4, parUid(3000000000U, 4294967290U)}
                                                  << Controle{9, parUid(3000000000U, 4294967295U)} << 5;
    QTest::newRow("UIDVALIDITY la plus grande") << Controle{4, parUid(4294967295U, 40)}
                                                << Controle{9, parUid(4294967295U, 43)} << 3;
    QTest::newRow("UIDNEXT qui saute au-delà de 2^31") << Controle{4, parUid(7, 1)} << Controle{9, parUid(7, 4294967295U)}
                                                       << std::numeric_limits<qint32>::max();
    QTest::newRow("compte qui grandit") << Controle{3, {}} << Controle{5, {}} << 2;
    QTest::newRow("compte qui baisse") << Controle{5, {}} << Controle{3, {}} << 0;
    QTest::newRow("identifiants après un compte seul") << Controle{3, {}} << Controle{4, parIdentifiants({"a"})} << 1;
}

// Told from memory during a run, and from the file after a restart: the same answer.
void TestSuiviNouveaux::nouveaux()
{
    QFETCH(Controle, avant);
    QFETCH(Controle, apres);
    QFETCH(qint32, nouveaux);

    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("etat/nouveaux.json"));
    SuiviNouveaux suivi(chemin);
    // The first check of a mailbox only records.
    QCOMPARE(suivi.nouveaux(boite(QStringLiteral("jean")), avant.nombre, avant.etat), 0);
    suivi.enregistrer();
    SuiviNouveaux apresRedemarrage(chemin);

    QCOMPARE(suivi.nouveaux(boite(QStringLiteral("jean")), apres.nombre, apres.etat), nouveaux);
    QCOMPARE(apresRedemarrage.nouveaux(boite(QStringLiteral("jean")), apres.nombre, apres.etat), nouveaux);
    // Another mailbox of the same server is another mailbox.
    QCOMPARE(suivi.nouveaux(boite(QStringLiteral("marie")), apres.nombre, apres.etat), 0);
}

void TestSuiviNouveaux::leFichierSurvitAuRedemarrage()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("nouveaux.json"));
    const QString boite = SuiviNouveaux::cle(QStringLiteral("IMAP"), QStringLiteral("Imap.Exemple.fr"), 993,
                                             QStringLiteral("jean"));
    {
        // Never asked to write: what it learnt is written when it goes, as when the program
        // quits in the middle of a cycle.
        SuiviNouveaux suivi(chemin);
        suivi.nouveaux(boite, 1, parIdentifiants({"a"}));
    }
    // Its owner alone may read it.
    const QFileDevice::Permissions autres = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
                                            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFile::permissions(chemin) & autres, QFileDevice::Permissions());
    QVERIFY(QFile::permissions(chemin).testFlags(QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    SuiviNouveaux apresRedemarrage(chemin);
    const QString memeBoite = SuiviNouveaux::cle(QStringLiteral("IMAP"), QStringLiteral("imap.exemple.fr"), 993,
                                                 QStringLiteral("jean"));
    QCOMPARE(apresRedemarrage.nouveaux(memeBoite, 2, parIdentifiants({"a", "b"})), 1);
}

// The file as the previous version wrote it, ids as UTF-8 text, reads as it always did.
void TestSuiviNouveaux::fichierDeLaVersionPrecedente()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("nouveaux.json"));
    QFile fichier(chemin);
    QVERIFY(fichier.open(QIODevice::WriteOnly));
    fichier.write(R"({"IMAP imap.exemple.fr:993 jean":{"nombre":4,"uidnext":40,"uidvalidity":7},)"
                  R"("POP3 pop.exemple.fr:995 jean":{"identifiants":["a","\u00e9t\u00e9","x%41\\"],"nombre":3}})");
    fichier.close();

    SuiviNouveaux suivi(chemin);
    QCOMPARE(suivi.nouveaux(boite(QStringLiteral("jean")), 4, parIdentifiants({"a", "\xc3\xa9t\xc3\xa9", "x%41\\", "d"})),
             1);
    const QString imap = SuiviNouveaux::cle(QStringLiteral("IMAP"), QStringLiteral("imap.exemple.fr"), 993,
                                            QStringLiteral("jean"));
    QCOMPARE(suivi.nouveaux(imap, 6, parUid(7, 42)), 2);
}

// The file is written when asked, whole, and no longer holds the mailboxes that no account names.
void TestSuiviNouveaux::ecritSurDemandeSansLesBoitesDisparues()
{
    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("nouveaux.json"));
    SuiviNouveaux suivi(chemin);
    suivi.nouveaux(boite(QStringLiteral("jean")), 1, parIdentifiants({"a"}));
    suivi.nouveaux(boite(QStringLiteral("marie")), 2, parIdentifiants({"b", "\xff"}));
    QVERIFY(!QFile::exists(chemin));
    suivi.enregistrer();
    QCOMPARE(lireJson(chemin).keys(), QStringList({boite(QStringLiteral("jean")), boite(QStringLiteral("marie"))}));

    suivi.garderSeulement({boite(QStringLiteral("marie")), boite(QStringLiteral("paul"))});
    suivi.enregistrer();
    QCOMPARE(lireJson(chemin).keys(), QStringList({boite(QStringLiteral("marie"))}));
    SuiviNouveaux apresRedemarrage(chemin);
    QCOMPARE(apresRedemarrage.nouveaux(boite(QStringLiteral("marie")), 2, parIdentifiants({"b", "\xff"})), 0);
    // A mailbox forgotten starts again from its first check.
    QCOMPARE(apresRedemarrage.nouveaux(boite(QStringLiteral("jean")), 3, parIdentifiants({"a", "c"})), 0);
}

void TestSuiviNouveaux::unFichierAbimeNeDonneQueDesNombresPossibles_data()
{
    QTest::addColumn<QByteArray>("contenu");
    QTest::addColumn<Controle>("controle");
    QTest::addColumn<qint32>("nouveaux");

    QTest::newRow("nombre négatif") << QByteArray(R"({"nombre": -5})") << Controle{3, {}} << 3;
    QTest::newRow("nombre au bout de 64 bits")
        << QByteArray(R"({"nombre": -9223372036854775808})") << Controle{3, {}} << 3;
    QTest::newRow("UIDNEXT négatif") << QByteArray(R"({"nombre": 1, "uidvalidity": 7, "uidnext": -2147483648})")
                                    << Controle{1, parUid(7, 10)} << 10;
}

// A file edited by hand or damaged never gives more new messages than the mailbox holds, nor
// fewer than none.
void TestSuiviNouveaux::unFichierAbimeNeDonneQueDesNombresPossibles()
{
    QFETCH(QByteArray, contenu);
    QFETCH(Controle, controle);
    QFETCH(qint32, nouveaux);

    QTemporaryDir dossier;
    const QString chemin = dossier.filePath(QStringLiteral("nouveaux.json"));
    QFile fichier(chemin);
    QVERIFY(fichier.open(QIODevice::WriteOnly));
    fichier.write(R"({"POP3 pop.exemple.fr:110 jean": )" + contenu + '}');
    fichier.close();
    SuiviNouveaux suivi(chemin);
    const QString cle = SuiviNouveaux::cle(QStringLiteral("POP3"), QStringLiteral("pop.exemple.fr"), 110,
                                           QStringLiteral("jean"));
    QCOMPARE(suivi.nouveaux(cle, controle.nombre, controle.etat), nouveaux);
}

QTEST_GUILESS_MAIN(TestSuiviNouveaux)
#include "tst_suivinouveaux.moc"
