#include "check/DialogueImap.h"
#include "store/FichierComptes.h"
#include "tests/support/CertificatsTest.h"
#include "tests/support/ServeurPop3Scripte.h"

#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

// The IMAP dialogue against a scripted server: what it sends, byte for byte, how it reads
// tagged and untagged responses and literals, and the result text it ends with.
class TestDialogueImap : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dialogue_data();
    void dialogue();
    void reponseEnMorceaux();
    void guillemetsEtLitteraux_data();
    void guillemetsEtLitteraux();
    void serveurMuet();
    void starttlsRefuse();
    void reponseEnClairOublieeApresStarttls();
    void numerotationDeLaBoite_data();
    void numerotationDeLaBoite();
    void securise_data();
    void securise();

private:
    // Runs one dialogue to its end; false when it never ended.
    static bool jouer(DialogueImap &dialogue, ServeurPop3Scripte &serveur, const QString &utilisateur = QStringLiteral("alice"),
                      const QString &passe = QStringLiteral("secret"), const QString &securite = QStringLiteral("AUCUNE"),
                      bool suivre = false);
};

namespace {

const QString Accueil = QStringLiteral("S: * OK IMAP pret\n");
const QString Login = QStringLiteral("C: a1 LOGIN \"alice\" \"secret\"\nS: a1 OK connecte\n"
                                     "C: a2 STATUS INBOX (MESSAGES UNSEEN)\n");
const QString Connexion = Accueil + Login;
const QString Fin = QStringLiteral("S: a2 OK STATUS fini\nC: a3 LOGOUT\nS: * BYE au revoir\nS: a3 OK");
const QByteArray TroisCommandes = "a1 LOGIN \"alice\" \"secret\"\r\na2 STATUS INBOX (MESSAGES UNSEEN)\r\na3 LOGOUT\r\n";

// A whole dialogue whose STATUS gets `reponse` (a script step, "S: " when it has no prefix).
QString statut(const char *reponse, const QString &accueil = Accueil)
{
    const QString etape = QString::fromUtf8(reponse);
    return accueil + Login + (etape.startsWith(QStringLiteral("P: ")) ? QString() : QStringLiteral("S: ")) + etape
           + QStringLiteral("\n") + Fin;
}

// UIDVALIDITY and UIDNEXT, when the server gave both readable.
using Numerotation = std::optional<std::pair<quint32, quint32>>;

Compte compte(const QString &utilisateur, const QString &passe, const QString &securite, quint16 port)
{
    return Compte{QStringLiteral("Essai"), QStringLiteral("127.0.0.1"), utilisateur, passe, {}, CleCompte::Oui,
                  securite, QString::number(port), {}, QStringLiteral("IMAP")};
}

}

Q_DECLARE_METATYPE(Numerotation)

bool TestDialogueImap::jouer(DialogueImap &dialogue, ServeurPop3Scripte &serveur, const QString &utilisateur,
                             const QString &passe, const QString &securite, bool suivre)
{
    QSignalSpy termine(&dialogue, &DialogueImap::termine);
    dialogue.demarrer(compte(utilisateur, passe, securite, serveur.port()));
    if (suivre)
        serveur.suivreLectures(dialogue.findChild<QTcpSocket *>(QStringLiteral("Winsock1")));
    return termine.count() == 1 || termine.wait(10000);
}

void TestDialogueImap::dialogue_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<qint32>("nombre");
    QTest::addColumn<QByteArray>("envoye");

    const QByteArray login = "a1 LOGIN \"alice\" \"secret\"\r\n";
    const QByteArray loginStatut = login + "a2 STATUS INBOX (MESSAGES UNSEEN)\r\n";

    QTest::newRow("2 non lus") << statut("* STATUS INBOX (MESSAGES 5 UNSEEN 2)") << " [2 messages non lus]" << 2
                               << TroisCommandes;
    QTest::newRow("1 non lu") << statut("* STATUS INBOX (MESSAGES 5 UNSEEN 1)") << " [1 message non lu]" << 1
                              << TroisCommandes;
    QTest::newRow("0 non lu") << statut("* STATUS INBOX (UNSEEN 0 MESSAGES 9)") << " [0 message non lu]" << 0
                              << TroisCommandes;
    QTest::newRow("boîte entre guillemets, mots en minuscules")
        << statut("* status \"INBOX\" (messages 5 unseen 4)") << " [4 messages non lus]" << 4 << TroisCommandes;
    // A literal that holds a line break and what looks like the tagged reply is data, nothing more.
    QTest::newRow("boîte en littéral") << statut("P: * STATUS {5}\\r\\nINBOX (MESSAGES 5 UNSEEN 3)\\r\\n")
                                       << " [3 messages non lus]" << 3 << TroisCommandes;
    // The literal's size alone says where it ends, whatever its bytes look like; one byte more
    // or less and these end otherwise.
    QTest::newRow("littéral qui finit par CR LF, puis une fausse étiquetée")
        << statut("P: * OK [ALERT] {4}\\r\\nab\\r\\na2 OK faux\\r\\n\nS: * STATUS INBOX (MESSAGES 5 UNSEEN 2)")
        << " [2 messages non lus]" << 2 << TroisCommandes;
    QTest::newRow("serveur à LF seul, littéral avant le statut")
        << statut("P: * OK [ALERT] {2}\\nab\\n* STATUS INBOX (MESSAGES 5 UNSEEN 2)\\n")
        << " [2 messages non lus]" << 2 << TroisCommandes;
    QTest::newRow("littéral vide") << statut("P: * OK [ALERT] {0}\\r\\n\\r\\n* STATUS INBOX (MESSAGES 5 UNSEEN 2)\\r\\n")
                                   << " [2 messages non lus]" << 2 << TroisCommandes;
    // A quote inside a literal stays data: it cannot end the mailbox's name and add a count.
    QTest::newRow("boîte en littéral avec un guillemet")
        << statut("P: * STATUS {18}\\r\\nINBOX\" (UNSEEN 7 X (MESSAGES 5 UNSEEN 3)\\r\\n")
        << " [ERREUR: nombre de messages illisible]" << 0 << loginStatut;
    QTest::newRow("littéral dans l'accueil")
        << statut("* STATUS INBOX (MESSAGES 5 UNSEEN 2)", QStringLiteral("P: * OK [ALERT] {12}\\r\\na1 OK\\r\\nfaux.\\r\\n\n"))
        << " [2 messages non lus]" << 2 << TroisCommandes;
    QTest::newRow("réponses non étiquetées avant l'étiquetée")
        << QStringLiteral("S: * OK IMAP pret\nC: a1 LOGIN \"alice\" \"secret\"\nS: * CAPABILITY IMAP4rev1 IDLE\n"
                          "S: * 3 EXISTS\nS: a9 OK pas pour toi\nS: a1 OK connecte\nC: a2 STATUS INBOX (MESSAGES UNSEEN)\n"
                          "S: * 4 EXISTS\nS: * STATUS INBOX (MESSAGES 6 UNSEEN 5)\n")
               + Fin
        << " [5 messages non lus]" << 5 << TroisCommandes;
    QTest::newRow("statut d'une autre boîte") << statut("* STATUS Archives (MESSAGES 5 UNSEEN 2)")
                                              << " [ERREUR: nombre de messages illisible]" << 0 << loginStatut;
    QTest::newRow("UNSEEN illisible") << statut("* STATUS INBOX (MESSAGES 5 UNSEEN deux)")
                                      << " [ERREUR: nombre de messages illisible]" << 0 << loginStatut;
    QTest::newRow("accueil BYE") << QStringLiteral("S: * BYE trop de monde") << " [ERREUR: serveur inconnu]" << 0
                                 << QByteArray();
    QTest::newRow("accueil PREAUTH") << QStringLiteral("S: * PREAUTH deja connecte") << " [ERREUR: serveur inconnu]"
                                     << 0 << QByteArray();
    QTest::newRow("LOGIN refusé (NO)") << QStringLiteral("S: * OK\nC: a1 LOGIN \"alice\" \"secret\"\nS: a1 NO [AUTHENTICATIONFAILED] non")
                                       << " [ERREUR: utilisateur ou passe incorrect]" << 0 << login;
    QTest::newRow("LOGIN refusé (BAD)") << QStringLiteral("S: * OK\nC: a1 LOGIN \"alice\" \"secret\"\nS: a1 BAD quoi")
                                        << " [ERREUR: utilisateur ou passe incorrect]" << 0 << login;
    QTest::newRow("LOGIN refusé, boîte occupée")
        << QStringLiteral("S: * OK\nC: a1 LOGIN \"alice\" \"secret\"\nS: a1 NO [INUSE] deja ouverte")
        << " [ERREUR: boîte aux lettres déjà ouverte par un autre programme]" << 0 << login;
    QTest::newRow("LOGIN refusé, serveur indisponible")
        << QStringLiteral("S: * OK\nC: a1 LOGIN \"alice\" \"secret\"\nS: a1 NO [unavailable] plus tard")
        << " [ERREUR: serveur momentanément indisponible]" << 0 << login;
    QTest::newRow("STATUS refusé") << Connexion + QStringLiteral("S: a2 NO pas de boite")
                                   << " [ERREUR: boîte de réception illisible]" << 0 << loginStatut;
    QTest::newRow("fermé après LOGIN") << Connexion + QStringLiteral("FERMER")
                                       << " [ERREUR: connexion fermée par le serveur]" << 0 << loginStatut;
    QTest::newRow("BYE après LOGIN") << Connexion + QStringLiteral("S: * BYE arret du serveur")
                                     << " [ERREUR: connexion fermée par le serveur]" << 0 << loginStatut;
    // The count is known: a server that closes instead of answering LOGOUT changes nothing.
    QTest::newRow("fermé au lieu de répondre à LOGOUT")
        << Connexion + QStringLiteral("S: * STATUS INBOX (MESSAGES 5 UNSEEN 2)\nS: a2 OK\nC: a3 LOGOUT\nFERMER")
        << " [2 messages non lus]" << 2 << TroisCommandes;
    QTest::newRow("ligne trop longue") << QStringLiteral("P: * OK ") + QString(9000, QLatin1Char('x'))
                                       << " [ERREUR: réponse du serveur trop longue]" << 0 << QByteArray();
    QTest::newRow("littéral trop long") << QStringLiteral("S: * OK {100000}")
                                        << " [ERREUR: réponse du serveur trop longue]" << 0 << QByteArray();
}

void TestDialogueImap::dialogue()
{
    QFETCH(QString, script);
    QFETCH(QString, texte);
    QFETCH(qint32, nombre);
    QFETCH(QByteArray, envoye);

    ServeurPop3Scripte serveur({script});
    DialogueImap dialogue;
    QVERIFY(jouer(dialogue, serveur));

    QCOMPARE(dialogue.TexteResultat(), texte);
    QCOMPARE(dialogue.nombreMessages(), nombre);
    // Whether it counted or was refused, nothing of the password stays.
    QVERIFY(!dialogue.gardeUnSecret());
    QTRY_COMPARE(serveur.recu(0), envoye);
    QCOMPARE(serveur.ecart(), QString());
}

void TestDialogueImap::reponseEnMorceaux()
{
    ServeurPop3Scripte serveur({QStringLiteral("P: * O\nP: K pret\\r\\n\nC: a1 LOGIN \"alice\" \"secret\"\nS: a1 OK\n"
                                               "C: a2 STATUS INBOX (MESSAGES UNSEEN)\nP: * STATUS INBOX (MESS\n"
                                               "P: AGES 5 UNS\nP: EEN 3)\\r\nP: \\na2 OK\\r\\n\nC: a3 LOGOUT\nS: a3 OK")});
    DialogueImap dialogue;
    QVERIFY(jouer(dialogue, serveur, QStringLiteral("alice"), QStringLiteral("secret"), QStringLiteral("AUCUNE"), true));

    QCOMPARE(dialogue.TexteResultat(), QStringLiteral(" [3 messages non lus]"));
    QCOMPARE(serveur.ecart(), QString());
}

void TestDialogueImap::guillemetsEtLitteraux_data()
{
    QTest::addColumn<QString>("utilisateur");
    QTest::addColumn<QString>("passe");
    QTest::addColumn<QString>("connexion");

    QTest::newRow("blanc, guillemet et barre oblique inverse")
        << QStringLiteral("jean \"le\" \\ grand") << QStringLiteral("p\"w\\d")
        << QStringLiteral("C: a1 LOGIN \"jean \\\"le\\\" \\\\ grand\" \"p\\\"w\\\\d\"");
    QTest::newRow("passe vide") << QStringLiteral("alice") << QString() << QStringLiteral("C: a1 LOGIN \"alice\" \"\"");
    QTest::newRow("passe accentué en littéral")
        << QStringLiteral("alice") << QStringLiteral("mötdepasse")
        << QStringLiteral("C: a1 LOGIN \"alice\" {11}\nS: + vas-y\nC: mötdepasse");
    QTest::newRow("les deux en littéral") << QStringLiteral("andré") << QStringLiteral("é \"x\"")
                                          << QStringLiteral("C: a1 LOGIN {6}\nS: + vas-y\nC: andré {6}\nS: + vas-y\nC: é \"x\"");
}

void TestDialogueImap::guillemetsEtLitteraux()
{
    QFETCH(QString, utilisateur);
    QFETCH(QString, passe);
    QFETCH(QString, connexion);

    // The scripted server reads its script as Latin-1: the UTF-8 bytes are spelled out so.
    ServeurPop3Scripte serveur({QStringLiteral("S: * OK\n") + QString::fromLatin1(connexion.toUtf8())
                                + QStringLiteral("\nS: a1 OK\nC: a2 STATUS INBOX (MESSAGES UNSEEN)\n"
                                                 "S: * STATUS INBOX (MESSAGES 1 UNSEEN 1)\nS: a2 OK\nC: a3 LOGOUT\nS: a3 OK")});
    DialogueImap dialogue;
    QVERIFY(jouer(dialogue, serveur, utilisateur, passe));

    QCOMPARE(dialogue.TexteResultat(), QStringLiteral(" [1 message non lu]"));
    QCOMPARE(serveur.ecart(), QString());
    QVERIFY(!dialogue.TexteResultat().contains(passe.isEmpty() ? QStringLiteral("\x01") : passe));
}

void TestDialogueImap::serveurMuet()
{
    ServeurPop3Scripte serveur({QStringLiteral("S: * OK\nC: a1 LOGIN \"alice\" \"secret\"")});
    DialogueImap dialogue;
    dialogue.setDelaiMaximal(300);
    QVERIFY(jouer(dialogue, serveur));

    QCOMPARE(dialogue.TexteResultat(), QStringLiteral(" [ERREUR: le serveur ne répond pas]"));
    QVERIFY(!dialogue.gardeUnSecret());
    QTRY_VERIFY(serveur.connexionFermee(0));
}

// A refused STARTTLS ends the dialogue: nothing of the account leaves in clear.
void TestDialogueImap::starttlsRefuse()
{
    ServeurPop3Scripte serveur({QStringLiteral("S: * OK\nC: a1 STARTTLS\nS: a1 NO pas de TLS")});
    DialogueImap dialogue;
    QVERIFY(jouer(dialogue, serveur, QStringLiteral("alice"), QStringLiteral("secret"), QStringLiteral("STARTTLS")));

    QCOMPARE(dialogue.TexteResultat(), QStringLiteral(" [ERREUR: le serveur refuse la connexion sécurisée]"));
    QTRY_VERIFY(serveur.connexionFermee(0));
    QCOMPARE(serveur.recu(0), QByteArray("a1 STARTTLS\r\n"));
}

void TestDialogueImap::numerotationDeLaBoite_data()
{
    QTest::addColumn<QString>("elements");
    QTest::addColumn<Numerotation>("numerotation");

    QTest::newRow("petits nombres") << "UIDNEXT 41 UIDVALIDITY 7" << Numerotation{{7, 41}};
    QTest::newRow("au-delà de 2^31") << "UIDNEXT 4294967295 UIDVALIDITY 2147483648"
                                     << Numerotation{{2147483648U, 4294967295U}};
    QTest::newRow("zéro") << "UIDNEXT 0 UIDVALIDITY 0" << Numerotation{{0, 0}};
    // A number out of range is unreadable, never cut down to another one.
    QTest::newRow("UIDNEXT au-delà de 32 bits") << "UIDNEXT 4294967296 UIDVALIDITY 7" << Numerotation();
    QTest::newRow("UIDVALIDITY au-delà de 32 bits") << "UIDNEXT 41 UIDVALIDITY 99999999999999999999" << Numerotation();
    QTest::newRow("UIDVALIDITY négative") << "UIDNEXT 41 UIDVALIDITY -7" << Numerotation();
    QTest::newRow("UIDNEXT absent") << "UIDVALIDITY 7" << Numerotation();
}

// What a server said in clear before the handshake, where anyone on the way could have added
// it, counts for nothing once the connection is encrypted.
void TestDialogueImap::reponseEnClairOublieeApresStarttls()
{
    CertificatsTest certificats;
    QVERIFY2(certificats.valide(), qPrintable(certificats.erreur()));
    ServeurPop3Scripte serveur({QStringLiteral("S: * OK\nC: a1 STARTTLS\nS: * STATUS INBOX (MESSAGES 99 UNSEEN 99)\n"
                                               "S: a1 OK on chiffre\nTLS\nC: a2 LOGIN \"alice\" \"secret\"\nS: a2 OK\n"
                                               "C: a3 STATUS INBOX (MESSAGES UNSEEN)\n"
                                               "S: * STATUS INBOX (MESSAGES 5 UNSEEN deux)\nS: a3 OK")});
    serveur.setChiffrement(certificats.serveurLocal(), false);
    DialogueImap dialogue;
    dialogue.liaison().setAutorites({certificats.autorite()});
    // Short: a dialogue that took the injected count would wait for LOGOUT's answer.
    dialogue.setDelaiMaximal(2000);
    QVERIFY(jouer(dialogue, serveur, QStringLiteral("alice"), QStringLiteral("secret"), QStringLiteral("STARTTLS")));

    QCOMPARE(dialogue.TexteResultat(), QStringLiteral(" [ERREUR: nombre de messages illisible]"));
    QCOMPARE(dialogue.nombreMessages(), 0);
    QVERIFY(serveur.chiffree(0));
    QCOMPARE(serveur.ecart(), QString());
}

// In the new-message mode, STATUS also asks how the inbox numbers its messages; nothing is
// fetched for it, and the count stands whatever the numbering says.
void TestDialogueImap::numerotationDeLaBoite()
{
    QFETCH(QString, elements);
    QFETCH(Numerotation, numerotation);

    ServeurPop3Scripte serveur({QStringLiteral("S: * OK\nC: a1 LOGIN \"alice\" \"secret\"\nS: a1 OK\n"
                                               "C: a2 STATUS INBOX (MESSAGES UNSEEN UIDNEXT UIDVALIDITY)\n"
                                               "S: * STATUS INBOX (MESSAGES 5 UNSEEN 2 %1)\n"
                                               "S: a2 OK\nC: a3 LOGOUT\nS: a3 OK")
                                    .arg(elements)});
    DialogueImap dialogue;
    dialogue.setNouveauxDemandes(true);
    QVERIFY(jouer(dialogue, serveur));

    QCOMPARE(dialogue.TexteResultat(), QStringLiteral(" [2 messages non lus]"));
    QVERIFY(dialogue.compteLu());
    QCOMPARE(dialogue.etatBoite().uid, numerotation);
    QCOMPARE(serveur.ecart(), QString());
}

void TestDialogueImap::securise_data()
{
    QTest::addColumn<QString>("securite");
    QTest::addColumn<QString>("script");
    QTest::addColumn<QByteArray>("envoye");

    QTest::newRow("SSL") << QStringLiteral("SSL") << statut("* STATUS INBOX (MESSAGES 5 UNSEEN 2)") << TroisCommandes;
    QTest::newRow("STARTTLS") << QStringLiteral("STARTTLS")
                              << QStringLiteral("S: * OK\nC: a1 STARTTLS\nS: a1 OK on chiffre\nTLS\n"
                                                "C: a2 LOGIN \"alice\" \"secret\"\nS: a2 OK\n"
                                                "C: a3 STATUS INBOX (MESSAGES UNSEEN)\nS: * STATUS INBOX (MESSAGES 5 UNSEEN 2)\n"
                                                "S: a3 OK\nC: a4 LOGOUT\nS: a4 OK")
                              << QByteArray("a1 STARTTLS\r\na2 LOGIN \"alice\" \"secret\"\r\n"
                                            "a3 STATUS INBOX (MESSAGES UNSEEN)\r\na4 LOGOUT\r\n");
}

void TestDialogueImap::securise()
{
    QFETCH(QString, securite);
    QFETCH(QString, script);
    QFETCH(QByteArray, envoye);

    CertificatsTest certificats;
    QVERIFY2(certificats.valide(), qPrintable(certificats.erreur()));
    ServeurPop3Scripte serveur({script});
    serveur.setChiffrement(certificats.serveurLocal(), securite == QStringLiteral("SSL"));
    DialogueImap dialogue;
    dialogue.liaison().setAutorites({certificats.autorite()});
    QVERIFY(jouer(dialogue, serveur, QStringLiteral("alice"), QStringLiteral("secret"), securite));

    QCOMPARE(dialogue.TexteResultat(), QStringLiteral(" [2 messages non lus]"));
    QVERIFY(serveur.chiffree(0));
    QTRY_COMPARE(serveur.recu(0), envoye);
}

QTEST_GUILESS_MAIN(TestDialogueImap)
#include "tst_dialogueimap.moc"
