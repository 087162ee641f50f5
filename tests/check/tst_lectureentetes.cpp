#include "check/LectureEnTetes.h"

#include <QtTest>

// The sender and subject that a new message's detail line shows, read from its header block
// whatever the sender's mail program did to it.
class TestLectureEnTetes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void apercu_data();
    void apercu();
};

void TestLectureEnTetes::apercu_data()
{
    QTest::addColumn<QByteArray>("enTetes");
    QTest::addColumn<QString>("expediteur");
    QTest::addColumn<QString>("objet");

    QTest::newRow("mots Q pliés sur deux lignes")
        << QByteArray("From: Anne Martin <anne@example.org>\r\n"
                      "Subject: =?UTF-8?Q?Fwd=3a_Baisse_de_biodiver?=\r\n =?UTF-8?Q?sit=c3=a9?=\r\n\r\n")
        << QStringLiteral("Anne Martin") << QStringLiteral("Fwd: Baisse de biodiversité");
    QTest::newRow("caractère coupé entre deux mots")
        << QByteArray("From: anne@example.org\r\nSubject: =?UTF-8?Q?biodiversit=c3?=\r\n\t=?UTF-8?Q?=a9?=\r\n\r\n")
        << QStringLiteral("anne@example.org") << QStringLiteral("biodiversité");
    QTest::newRow("ISO-8859-1 en B")
        << QByteArray("From: =?ISO-8859-1?B?Suly9G1lIER1cHLp?= <jerome@example.fr>\r\n"
                      "Subject: =?iso-8859-1?b?Uul1bmlvbiDgIDE0IGgsIHNhbGxlIET8cmVy?=\r\n\r\n")
        << QStringLiteral("Jérôme Dupré") << QStringLiteral("Réunion à 14 h, salle Dürer");
    QTest::newRow("ISO-8859-2 en Q")
        << QByteArray("From: =?ISO-8859-2?Q?=A3ukasz_=A6wi=EAtek?= <lukasz@example.pl>\r\n"
                      "Subject: =?iso-8859-2?q?Za=BF=F3=B3=E6_g=EA=B6l=B1_ja=BC=F1?=\r\n\r\n")
        << QStringLiteral("Łukasz Świętek") << QStringLiteral("Zażółć gęślą jaźń");
    // 0x80, 0x96 and 0x85 are the euro, the dash and the ellipsis in Windows-1252 only.
    QTest::newRow("Windows-1252 en 8 bits")
        << QByteArray("From: Fran\xe7ois Lef\xe8vre <francois@example.fr>\r\n"
                      "Subject: Facture \x80 10 \x96 r\xe9gl\xe9" "e\x85\r\n\r\n")
        << QStringLiteral("François Lefèvre") << QStringLiteral("Facture € 10 – réglée…");
    QTest::newRow("UTF-8 brut")
        << QByteArray("From: \"Zoë Ødegård\" <zoe@example.no>\r\nSubject: Réunion — 会議 🎉\r\n\r\n")
        << QStringLiteral("Zoë Ødegård") << QStringLiteral("Réunion — 会議 🎉");
    QTest::newRow("mot vide seul")
        << QByteArray("From: anne@example.org\r\nSubject: =?UTF-8?Q?" "?=\r\n\r\n")
        << QStringLiteral("anne@example.org") << QStringLiteral("(sans objet)");
    QTest::newRow("mot vide entre deux mots")
        << QByteArray("From: =?UTF-8?Q?" "?= <anne@example.org>\r\n"
                      "Subject: =?UTF-8?Q?Bon?= =?UTF-8?Q?" "?= =?UTF-8?Q?jour?=\r\n\r\n")
        << QStringLiteral("anne@example.org") << QStringLiteral("Bonjour");
    QTest::newRow("mots accolés sans blanc")
        << QByteArray("From: =?UTF-8?Q?Ren?==?UTF-8?Q?=C3=A9?= <rene@example.fr>\r\n"
                      "Subject: =?UTF-8?Q?Caf?==?UTF-8?Q?=C3=A9_cr=C3=A8me?=\r\n\r\n")
        << QStringLiteral("René") << QStringLiteral("Café crème");
    QTest::newRow("jeu de caractères inconnu")
        << QByteArray("From: =?x-klingon?Q?Qapla=27?= <k@example.org>\r\n"
                      "Subject: =?x-inconnu?Q?caf=E9?= =?UTF-8?Q?noir?=\r\n\r\n")
        << QStringLiteral("=?x-klingon?Q?Qapla=27?=") << QStringLiteral("=?x-inconnu?Q?caf=E9?= noir");
    QTest::newRow("mots mal formés")
        << QByteArray("From: =?UTF-8?B?@@@@?= <a@example.org>\r\n"
                      "Subject: Devis =?UTF-8?B?w6k?= =?UTF-8?X?abc?= =?UTF-8?Q?sign=C3=A9?=\r\n\r\n")
        << QStringLiteral("=?UTF-8?B?@@@@?=") << QStringLiteral("Devis =?UTF-8?B?w6k?= =?UTF-8?X?abc?= signé");
    QTest::newRow("nom codé avec une virgule")
        << QByteArray("From: =?UTF-8?Q?Martin=2C_Anne?= <anne@example.org>, bob@example.org\r\nSubject: x\r\n\r\n")
        << QStringLiteral("Martin, Anne") << QStringLiteral("x");
    QTest::newRow("nom codé entre guillemets")
        << QByteArray("From: \"=?UTF-8?Q?Ren=C3=A9_Dupr=C3=A9?=\" <rene@example.fr>\r\n\r\n")
        << QStringLiteral("René Dupré") << QStringLiteral("(sans objet)");
    QTest::newRow("groupe") << QByteArray("From: Amis: anne@example.org, bob@example.org;\r\n\r\n") << QStringLiteral("Amis")
                            << QStringLiteral("(sans objet)");
    QTest::newRow("groupe sans nom")
        << QByteArray("From: : Anne <anne@example.org>, bob@example.org;\r\n\r\n") << QStringLiteral("Anne") << QStringLiteral("(sans objet)");
    QTest::newRow("adresse seule") << QByteArray("From: anne@example.org\r\n\r\n") << QStringLiteral("anne@example.org")
                                   << QStringLiteral("(sans objet)");
    QTest::newRow("adresse entre chevrons seule")
        << QByteArray("From: <anne@example.org>\r\n\r\n") << QStringLiteral("anne@example.org") << QStringLiteral("(sans objet)");
    QTest::newRow("nom vide") << QByteArray("From: \"  \" <anne@example.org>\r\n\r\n") << QStringLiteral("anne@example.org")
                              << QStringLiteral("(sans objet)");
    QTest::newRow("nom en commentaire")
        << QByteArray("From: anne@example.org (Anne Martin)\r\n\r\n") << QStringLiteral("Anne Martin") << QStringLiteral("(sans objet)");
    QTest::newRow("nom sans adresse")
        << QByteArray("From: =?UTF-8?Q?Ren=C3=A9?= Dupont\r\n\r\n") << QStringLiteral("René Dupont") << QStringLiteral("(sans objet)");
    QTest::newRow("sans From") << QByteArray("Subject: Bonjour\r\n\r\n") << QStringLiteral("(sans expéditeur)")
                               << QStringLiteral("Bonjour");
    QTest::newRow("sans Subject ni rien") << QByteArray() << QStringLiteral("(sans expéditeur)") << QStringLiteral("(sans objet)");
    QTest::newRow("objet blanc") << QByteArray("From: anne@example.org\r\nSubject:   \r\n\r\n")
                                 << QStringLiteral("anne@example.org") << QStringLiteral("(sans objet)");
    QTest::newRow("texte retourné")
        << QByteArray("From: =?UTF-8?Q?=E2=80=AEnimda?= <x@example.org>\r\nSubject: Facture\xe2\x80\xae" "fdp.exe\r\n\r\n")
        << QStringLiteral("\\u202Enimda") << QStringLiteral("Facture\\u202Efdp.exe");
    QTest::newRow("isolats et sauts de ligne codés")
        << QByteArray("From: =?UTF-8?Q?Anne=E2=81=A7_Martin?= <a@example.org>\r\n"
                      "Subject: =?UTF-8?Q?ligne=0D=0AFrom:_faux=E2=80=A8fin?=\r\n\r\n")
        << QStringLiteral("Anne\\u2067 Martin") << QStringLiteral("ligne\\u000D\\u000AFrom: faux\\u2028fin");
    QTest::newRow("pli par une tabulation")
        << QByteArray("From: anne@example.org\r\nSubject: un\r\n\tdeux\r\n\r\n") << QStringLiteral("anne@example.org")
        << QStringLiteral("un deux");
    QTest::newRow("objet de 5000 caractères")
        << QByteArray("From: anne@example.org\r\nSubject: " + QByteArray("a").repeated(5000) + "\r\n\r\n")
        << QStringLiteral("anne@example.org") << QString(120, u'a') + QStringLiteral("…");
    // A character outside the basic plane is two UTF-16 units, an accent on its letter one more:
    // each is one character for the reader, and the cut never splits one.
    QTest::newRow("objet long hors du plan de base")
        << QByteArray("From: anne@example.org\r\nSubject: " + QByteArray("\xf0\x9f\x93\xa7").repeated(5000) + "\r\n\r\n")
        << QStringLiteral("anne@example.org") << QStringLiteral("📧").repeated(120) + QStringLiteral("…");
    QTest::newRow("objet long accentué par combinaison")
        << QByteArray("From: anne@example.org\r\nSubject: " + QByteArray("e\xcc\x81").repeated(200) + "\r\n\r\n")
        << QStringLiteral("anne@example.org") << QStringLiteral("e\u0301").repeated(120) + QStringLiteral("…");
    QTest::newRow("échappement à la limite")
        << QByteArray("From: anne@example.org\r\nSubject: " + QByteArray("a").repeated(116) + "\xe2\x80\xae" "b\r\n\r\n")
        << QStringLiteral("anne@example.org") << QString(116, u'a') + QStringLiteral("…");
    QTest::newRow("lignes finies par CR seul")
        << QByteArray("From: Anne <anne@example.org>\rSubject: =?UTF-8?Q?caf=C3=A9?=\r =?UTF-8?Q?_noir?=\r\r")
        << QStringLiteral("Anne") << QStringLiteral("café noir");
    QTest::newRow("lignes finies par LF seul")
        << QByteArray("From: Anne <anne@example.org>\nSubject: =?UTF-8?Q?caf=C3=A9?=\n =?UTF-8?Q?_cr=C3=A8me?=\n\n")
        << QStringLiteral("Anne") << QStringLiteral("café crème");
}

void TestLectureEnTetes::apercu()
{
    QFETCH(QByteArray, enTetes);
    QFETCH(QString, expediteur);
    QFETCH(QString, objet);

    const ApercuMessage apercu = LectureEnTetes::apercu(enTetes);

    QCOMPARE(apercu.expediteur, expediteur);
    QCOMPARE(apercu.objet, objet);
}

QTEST_GUILESS_MAIN(TestLectureEnTetes)
#include "tst_lectureentetes.moc"
