#include "check/DialoguePop3.h"
#include "store/FichierComptes.h"
#include "tests/support/ServeurPop3Scripte.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QtTest>

// The POP3 dialogue against a scripted server: what it sends, byte for byte, and the result
// text it ends with.
class TestDialoguePop3 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dialogue_data();
    void dialogue();
    void reponseEnMorceaux_data();
    void reponseEnMorceaux();
    void serveurMuet_data();
    void serveurMuet();
    void serveurQuiFerme_data();
    void serveurQuiFerme();
    void connexionRefusee();
    void serveurInconnu();
    void retourALaLigneJamaisEnvoye_data();
    void retourALaLigneJamaisEnvoye();
    void nouveauDialoguePendantUnAutre();
    void identifiantsDesMessages_data();
    void identifiantsDesMessages();
    void memoireBornee_data();
    void memoireBornee();

private:
    // Runs one dialogue to its end against the server; false when it never ended. With
    // `suivre`, the server sends each piece only once the dialogue's socket has read the last.
    static bool jouer(DialoguePop3 &dialogue, ServeurPop3Scripte &serveur, const QString &utilisateur,
                      const QString &passe, bool suivre = false);
};

namespace {

const QString DebutSession = QStringLiteral(R"(
    S: +OK POP3 pret
    C: USER alice
    S: +OK
    C: PASS secret
    S: +OK connectee
    C: STAT
)");

const QByteArray TroisCommandes = "USER alice\r\nPASS secret\r\nSTAT\r\n";

// An account of an older file: no security keys, a clear connection.
Compte compte(const QString &serveur, const QString &utilisateur, const QString &passe)
{
    return Compte{QStringLiteral("Essai"), serveur, utilisateur, passe, {}, CleCompte::Oui, {}, {}, {}, {}};
}

}

bool TestDialoguePop3::jouer(DialoguePop3 &dialogue, ServeurPop3Scripte &serveur, const QString &utilisateur,
                             const QString &passe, bool suivre)
{
    QSignalSpy termine(&dialogue, &DialoguePop3::termine);
    dialogue.setPort(serveur.port());
    dialogue.demarrer(compte(QStringLiteral("127.0.0.1"), utilisateur, passe));
    // The socket is made by demarrer and connects once the event loop runs.
    if (suivre)
        serveur.suivreLectures(dialogue.findChild<QTcpSocket *>(QStringLiteral("Winsock1")));
    return termine.count() == 1 || termine.wait(10000);
}

void TestDialoguePop3::dialogue_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("utilisateur");
    QTest::addColumn<QString>("passe");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<qint32>("nombre");
    QTest::addColumn<QByteArray>("envoye");

    const QString alice = QStringLiteral("alice");
    const QString secret = QStringLiteral("secret");
    const auto stat = [](const char *reponse) { return DebutSession + QStringLiteral("S: ") + QLatin1String(reponse); };

    QTest::newRow("0 message") << stat("+OK 0 0") << alice << secret << " [0 message reçu]" << 0 << TroisCommandes;
    QTest::newRow("1 message") << stat("+OK 1 512") << alice << secret << " [1 message reçu]" << 1 << TroisCommandes;
    QTest::newRow("2 messages") << stat("+OK 2 3456") << alice << secret << " [2 messages reçus]" << 2
                                << TroisCommandes;
    QTest::newRow("123 messages") << stat("+OK 123 45678") << alice << secret << " [123 messages reçus]" << 123
                                  << TroisCommandes;
    QTest::newRow("plus grand compte sur 32 bits")
        << stat("+OK 2147483647 1") << alice << secret << " [2147483647 messages reçus]" << 2147483647
        << TroisCommandes;
    QTest::newRow("taille absente") << stat("+OK 3") << alice << secret << " [3 messages reçus]" << 3
                                    << TroisCommandes;

    const QString illisible = QStringLiteral(" [ERREUR: nombre de messages illisible]");
    QTest::newRow("compte absent") << stat("+OK") << alice << secret << illisible << 0 << TroisCommandes;
    QTest::newRow("compte vide") << stat("+OK  4096") << alice << secret << illisible << 0 << TroisCommandes;
    QTest::newRow("compte pas en chiffres") << stat("+OK deux 4096") << alice << secret << illisible << 0
                                            << TroisCommandes;
    QTest::newRow("compte négatif") << stat("+OK -1 0") << alice << secret << illisible << 0 << TroisCommandes;
    QTest::newRow("compte au-delà de 32 bits") << stat("+OK 2147483648 1") << alice << secret << illisible << 0
                                               << TroisCommandes;

    QTest::newRow("+ok en minuscules") << QStringLiteral(R"(
        S: +ok pret
        C: USER alice
        S: +ok
        C: PASS secret
        S: +ok
        C: STAT
        S: +ok 2 100
    )") << alice << secret << " [2 messages reçus]" << 2 << TroisCommandes;

    QTest::newRow("accueil refusé") << QStringLiteral("S: -ERR occupe") << alice << secret
                                    << " [ERREUR: serveur inconnu]" << 0 << QByteArray();
    QTest::newRow("USER refusé") << QStringLiteral(R"(
        S: +OK
        C: USER alice
        S: -ERR inconnu
    )") << alice << secret << " [ERREUR: utilisateur ou passe incorrect]" << 0 << QByteArray("USER alice\r\n");
    QTest::newRow("PASS refusé, -Err") << QStringLiteral(R"(
        S: +OK
        C: USER alice
        S: +OK
        C: PASS secret
        S: -Err mauvais passe
    )") << alice << secret << " [ERREUR: passe incorrect]" << 0
                                       << QByteArray("USER alice\r\nPASS secret\r\n");
    QTest::newRow("STAT refusé") << stat("-ERR pas maintenant") << alice << secret
                                 << " [ERREUR:  statistiques]" << 0 << TroisCommandes;

    // Extended response codes say why; the others, and none, keep the text of the step.
    const QString userRefuse = QStringLiteral("S: +OK\nC: USER alice\nS: ");
    const QString passRefuse = QStringLiteral("S: +OK\nC: USER alice\nS: +OK\nC: PASS secret\nS: ");
    const QByteArray user = "USER alice\r\n";
    const QByteArray userPass = "USER alice\r\nPASS secret\r\n";
    QTest::newRow("[IN-USE] à PASS") << passRefuse + "-ERR [IN-USE] boite verrouillee" << alice << secret
                                     << " [ERREUR: boîte aux lettres déjà ouverte par un autre programme]" << 0
                                     << userPass;
    QTest::newRow("[in-use] en minuscules") << passRefuse + "-err [in-use]" << alice << secret
                                            << " [ERREUR: boîte aux lettres déjà ouverte par un autre programme]"
                                            << 0 << userPass;
    QTest::newRow("[LOGIN-DELAY] à USER") << userRefuse + "-ERR [LOGIN-DELAY] attendez" << alice << secret
                                          << " [ERREUR: connexions trop rapprochées, réessayez plus tard]" << 0
                                          << user;
    QTest::newRow("[SYS/TEMP] à PASS") << passRefuse + "-ERR [SYS/TEMP] disque plein" << alice << secret
                                       << " [ERREUR: serveur momentanément indisponible]" << 0 << userPass;
    QTest::newRow("[SYS/PERM] à USER") << userRefuse + "-ERR [SYS/PERM] compte ferme" << alice << secret
                                       << " [ERREUR: serveur indisponible]" << 0 << user;
    QTest::newRow("[AUTH] à PASS") << passRefuse + "-ERR [AUTH] non" << alice << secret
                                   << " [ERREUR: passe incorrect]" << 0 << userPass;
    QTest::newRow("code inconnu à USER") << userRefuse + "-ERR [XYZ] non" << alice << secret
                                         << " [ERREUR: utilisateur ou passe incorrect]" << 0 << user;
    QTest::newRow("code plus loin dans le texte") << passRefuse + "-ERR non [IN-USE]" << alice << secret
                                                  << " [ERREUR: passe incorrect]" << 0 << userPass;

    QTest::newRow("lignes finies par LF seul")
        << QStringLiteral("P: +OK pret\\n\nC: USER alice\nP: +OK\\n\nC: PASS secret\nP: +OK\\n\nC: STAT\nP: +OK 4 40\\n")
        << alice << secret << " [4 messages reçus]" << 4 << TroisCommandes;
    QTest::newRow("CR seul en fin de réponse, LF ensuite")
        << QStringLiteral("P: +OK pret\\r\nP: \\n\nC: USER alice\nS: +OK\nC: PASS secret\nS: +OK\nC: STAT\nS: +OK 5 50")
        << alice << secret << " [5 messages reçus]" << 5 << TroisCommandes;

    QTest::newRow("ni + ni -err : ignorée") << QStringLiteral(R"(
        S: * bonjour
        S: -ER
        S:
        S: +OK
        C: USER alice
        S: erreur
        S: +OK
        C: PASS secret
        S: +OK
        C: STAT
        S: +OK 1 10
    )") << alice << secret << " [1 message reçu]" << 1 << TroisCommandes;

    QTest::newRow("passe vide") << QStringLiteral("S: +OK\nC: USER alice\nS: +OK\nC: PASS \nS: +OK\nC: STAT\nS: +OK 0 0")
                                << alice << QString() << " [0 message reçu]" << 0 << QByteArray("USER alice\r\nPASS \r\nSTAT\r\n");
    QTest::newRow("utilisateur accentué, en Windows-1252") << QStringLiteral(R"(
        S: +OK
        C: USER élise
        S: -ERR
    )") << QStringLiteral("élise") << secret << " [ERREUR: utilisateur ou passe incorrect]" << 0
                                                  << QByteArray("USER \xe9lise\r\n");

    const QString ligne510 = QString(510, QLatin1Char('x'));
    QTest::newRow("ligne de 512 octets, fin comprise")
        << QStringLiteral("S: +") + ligne510.mid(1) + QStringLiteral("\nC: USER alice\nS: -ERR") << alice << secret
        << " [ERREUR: utilisateur ou passe incorrect]" << 0 << QByteArray("USER alice\r\n");
    QTest::newRow("ligne de 513 octets") << QStringLiteral("S: +") + ligne510 << alice << secret
                                         << " [ERREUR: réponse du serveur trop longue]" << 0 << QByteArray();
    QTest::newRow("ligne trop longue ignorée d'ordinaire")
        << QStringLiteral("S: *") + ligne510 + QStringLiteral("\nS: +OK") << alice << secret
        << " [ERREUR: réponse du serveur trop longue]" << 0 << QByteArray();
}

void TestDialoguePop3::dialogue()
{
    QFETCH(QString, script);
    QFETCH(QString, utilisateur);
    QFETCH(QString, passe);
    QFETCH(QString, texte);
    QFETCH(qint32, nombre);
    QFETCH(QByteArray, envoye);

    ServeurPop3Scripte serveur({script});
    DialoguePop3 dialogue;
    QVERIFY(jouer(dialogue, serveur, utilisateur, passe));

    QCOMPARE(dialogue.EtatSession(), qint16(4));
    QCOMPARE(dialogue.TexteResultat(), texte);
    QCOMPARE(dialogue.nombreMessages(), nombre);
    // Whether it counted or was refused, nothing of the password stays.
    QVERIFY(!dialogue.gardeUnSecret());
    // The connection is closed without QUIT: nothing follows the last command.
    QTRY_VERIFY(serveur.connexionFermee(0));
    QCOMPARE(serveur.recu(0), envoye);
    QCOMPARE(serveur.ecart(), QString());
    QCOMPARE(serveur.nombreConnexions(), 1);
}

void TestDialoguePop3::reponseEnMorceaux_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<qint32>("nombre");
    QTest::addColumn<QByteArray>("envoye");

    QTest::newRow("accueil coupé partout") << QStringLiteral(R"(
        P: +
        P: OK pr
        P: et\r
        P: \n
        C: USER alice
        S: -ERR
    )") << " [ERREUR: utilisateur ou passe incorrect]" << 0 << QByteArray("USER alice\r\n");
    QTest::newRow("compte coupé en deux") << DebutSession + QStringLiteral(R"(
        P: +OK 1
        P: 2 34
        P: 56\r\n
    )") << " [12 messages reçus]" << 12 << TroisCommandes;
    QTest::newRow("refus coupé dans -err") << QStringLiteral(R"(
        S: +OK
        C: USER alice
        S: +OK
        C: PASS secret
        P: -E
        P: RR non\r\n
    )") << " [ERREUR: passe incorrect]" << 0 << QByteArray("USER alice\r\nPASS secret\r\n");
    QTest::newRow("ligne ignorée puis réponse, même morceau") << QStringLiteral(R"(
        P: * bon
        P: jour\r\n+O
        P: K\r\n
        C: USER alice
        S: -ERR
    )") << " [ERREUR: utilisateur ou passe incorrect]" << 0 << QByteArray("USER alice\r\n");
    QTest::newRow("ligne trop longue en plusieurs morceaux")
        << QStringLiteral("P: +") + QString(300, QLatin1Char('x')) + QStringLiteral("\nP: ")
               + QString(300, QLatin1Char('y'))
        << " [ERREUR: réponse du serveur trop longue]" << 0 << QByteArray();
}

void TestDialoguePop3::reponseEnMorceaux()
{
    QFETCH(QString, script);
    QFETCH(QString, texte);
    QFETCH(qint32, nombre);
    QFETCH(QByteArray, envoye);

    ServeurPop3Scripte serveur({script});
    DialoguePop3 dialogue;
    QVERIFY(jouer(dialogue, serveur, QStringLiteral("alice"), QStringLiteral("secret"), true));

    QCOMPARE(dialogue.TexteResultat(), texte);
    QCOMPARE(dialogue.nombreMessages(), nombre);
    QCOMPARE(serveur.recu(0), envoye);
    QCOMPARE(serveur.ecart(), QString());
}

void TestDialoguePop3::serveurMuet_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QByteArray>("envoye");

    QTest::newRow("sans accueil") << QString() << QByteArray();
    QTest::newRow("après USER") << QStringLiteral("S: +OK\nC: USER alice") << QByteArray("USER alice\r\n");
    QTest::newRow("après PASS") << QStringLiteral("S: +OK\nC: USER alice\nS: +OK\nC: PASS secret")
                                << QByteArray("USER alice\r\nPASS secret\r\n");
    QTest::newRow("après STAT") << DebutSession << TroisCommandes;
    QTest::newRow("réponse sans fin de ligne") << DebutSession + QStringLiteral("P: +OK 3 300") << TroisCommandes;
}

void TestDialoguePop3::serveurMuet()
{
    QFETCH(QString, script);
    QFETCH(QByteArray, envoye);

    ServeurPop3Scripte serveur({script});
    DialoguePop3 dialogue;
    dialogue.setDelaiMaximal(300);
    QVERIFY(jouer(dialogue, serveur, QStringLiteral("alice"), QStringLiteral("secret")));

    QCOMPARE(dialogue.TexteResultat(), QStringLiteral(" [ERREUR: le serveur ne répond pas]"));
    QCOMPARE(dialogue.nombreMessages(), 0);
    QVERIFY(!dialogue.gardeUnSecret());
    QTRY_VERIFY(serveur.connexionFermee(0));
    QCOMPARE(serveur.recu(0), envoye);
}

void TestDialoguePop3::serveurQuiFerme_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<qint32>("nombre");

    const QString fermee = QStringLiteral(" [ERREUR: connexion fermée par le serveur]");
    QTest::newRow("avant l'accueil") << QStringLiteral("FERMER") << fermee << 0;
    QTest::newRow("après USER") << QStringLiteral("S: +OK\nC: USER alice\nFERMER") << fermee << 0;
    QTest::newRow("avant la réponse à STAT") << DebutSession + QStringLiteral("FERMER") << fermee << 0;
    QTest::newRow("réponse à STAT puis fermeture")
        << DebutSession + QStringLiteral("S: +OK 2 200\nFERMER") << " [2 messages reçus]" << 2;
}

void TestDialoguePop3::serveurQuiFerme()
{
    QFETCH(QString, script);
    QFETCH(QString, texte);
    QFETCH(qint32, nombre);

    ServeurPop3Scripte serveur({script});
    DialoguePop3 dialogue;
    QVERIFY(jouer(dialogue, serveur, QStringLiteral("alice"), QStringLiteral("secret")));

    QCOMPARE(dialogue.TexteResultat(), texte);
    QCOMPARE(dialogue.nombreMessages(), nombre);
    QCOMPARE(serveur.ecart(), QString());
}

void TestDialoguePop3::connexionRefusee()
{
    QTcpServer ferme;
    QVERIFY(ferme.listen(QHostAddress::LocalHost, 0));
    const quint16 port = ferme.serverPort();
    ferme.close();

    DialoguePop3 dialogue;
    QSignalSpy termine(&dialogue, &DialoguePop3::termine);
    dialogue.setPort(port);
    dialogue.demarrer(compte(QStringLiteral("127.0.0.1"), QStringLiteral("alice"), QStringLiteral("secret")));
    QVERIFY(termine.wait(10000));
    QCOMPARE(dialogue.TexteResultat(), QStringLiteral(" [ERREUR: connexion refusée par le serveur]"));
}

void TestDialoguePop3::serveurInconnu()
{
    // A name that cannot exist fails without asking any name server.
    DialoguePop3 dialogue;
    QSignalSpy termine(&dialogue, &DialoguePop3::termine);
    dialogue.demarrer(compte(QStringLiteral("serveur..inconnu"), QStringLiteral("alice"), QStringLiteral("secret")));
    QVERIFY(termine.wait(10000));
    QCOMPARE(dialogue.TexteResultat(), QStringLiteral(" [ERREUR: serveur inconnu]"));
    QCOMPARE(dialogue.EtatSession(), qint16(4));
}

void TestDialoguePop3::retourALaLigneJamaisEnvoye_data()
{
    QTest::addColumn<QString>("utilisateur");
    QTest::addColumn<QString>("passe");

    QTest::newRow("CR LF dans l'utilisateur") << QStringLiteral("alice\r\nDELE 1") << QStringLiteral("secret");
    QTest::newRow("LF dans le passe") << QStringLiteral("alice") << QStringLiteral("secret\nDELE 1");
    QTest::newRow("CR seul dans le passe") << QStringLiteral("alice") << QStringLiteral("secret\rDELE 1");
}

void TestDialoguePop3::retourALaLigneJamaisEnvoye()
{
    QFETCH(QString, utilisateur);
    QFETCH(QString, passe);

    ServeurPop3Scripte serveur({DebutSession});
    DialoguePop3 dialogue;
    QVERIFY(jouer(dialogue, serveur, utilisateur, passe));

    const QString texte = dialogue.TexteResultat();
    QCOMPARE(texte, QStringLiteral(" [ERREUR: caractère interdit dans l'utilisateur ou le passe]"));
    QVERIFY(!texte.contains(QStringLiteral("secret")));
    QCOMPARE(dialogue.findChild<QTcpSocket *>(), nullptr);
    QCOMPARE(serveur.nombreConnexions(), 0);
}

void TestDialoguePop3::nouveauDialoguePendantUnAutre()
{
    ServeurPop3Scripte serveur({QStringLiteral("S: +OK\nC: USER alice"),
                                QStringLiteral("S: +OK\nC: USER bob\nS: +OK\nC: PASS autre\nS: +OK\nC: STAT\nS: +OK 5 50")});
    DialoguePop3 dialogue;
    dialogue.setPort(serveur.port());
    dialogue.demarrer(compte(QStringLiteral("127.0.0.1"), QStringLiteral("alice"), QStringLiteral("secret")));
    QTRY_COMPARE(serveur.recu(0), QByteArray("USER alice\r\n"));

    QVERIFY(jouer(dialogue, serveur, QStringLiteral("bob"), QStringLiteral("autre")));
    QCOMPARE(dialogue.TexteResultat(), QStringLiteral(" [5 messages reçus]"));
    QTRY_VERIFY(serveur.connexionFermee(0));
    QCOMPARE(serveur.recu(0), QByteArray("USER alice\r\n"));
    QCOMPARE(serveur.recu(1), QByteArray("USER bob\r\nPASS autre\r\nSTAT\r\n"));
    QCOMPARE(serveur.ecart(), QString());
}

void TestDialoguePop3::identifiantsDesMessages_data()
{
    QTest::addColumn<QString>("reponse");
    QTest::addColumn<bool>("liste");
    QTest::addColumn<QStringList>("identifiants");

    QTest::newRow("plusieurs") << "S: +OK\nS: 1 aaa\nS: 2 bbb\nS: 3 ccc\nS: ." << true
                               << QStringList{"aaa", "bbb", "ccc"};
    QTest::newRow("liste vide") << "S: +OK\nS: ." << true << QStringList{};
    QTest::newRow("ligne doublée d'un point") << "S: +OK\nS: ..1 .cache\nS: 2 b\nS: ." << true
                                              << QStringList{".cache", "b"};
    QTest::newRow("identifiant plus long que POP3 ne le permet")
        << "S: +OK\nS: 1 aaa\nS: 2 " + QString(71, QLatin1Char('x')) + "\nS: ." << false << QStringList{};
    QTest::newRow("UIDL refusé") << "S: -ERR pas de UIDL" << false << QStringList{};
    QTest::newRow("coupée par une fermeture") << "S: +OK\nS: 1 aaa\nFERMER" << false << QStringList{};
    QTest::newRow("serveur muet") << "S: +OK\nS: 1 aaa" << false << QStringList{};
    QString tropLongue = QStringLiteral("P: +OK\\r\\n");
    for (int ligne = 1; ligne <= DialoguePop3::NombreMaximalIdentifiants + 1; ++ligne)
        tropLongue += QStringLiteral("%1 id%1\\r\\n").arg(ligne);
    QTest::newRow("au-delà du plafond") << tropLongue + "\nS: ." << false << QStringList{};
}

// In the new-message mode, UIDL follows STAT; the count stands whatever becomes of the list.
void TestDialoguePop3::identifiantsDesMessages()
{
    QFETCH(QString, reponse);
    QFETCH(bool, liste);
    QFETCH(QStringList, identifiants);

    ServeurPop3Scripte serveur({DebutSession + QStringLiteral("S: +OK 3 300\nC: UIDL\n") + reponse});
    DialoguePop3 dialogue;
    dialogue.setNouveauxDemandes(true);
    dialogue.setDelaiMaximal(2000);
    QVERIFY(jouer(dialogue, serveur, QStringLiteral("alice"), QStringLiteral("secret")));

    QCOMPARE(dialogue.TexteResultat(), QStringLiteral(" [3 messages reçus]"));
    QVERIFY(dialogue.compteLu());
    QCOMPARE(dialogue.nombreMessages(), 3);
    QCOMPARE(dialogue.etatBoite().identifiants.has_value(), liste);
    if (liste) {
        QStringList lus;
        for (const QByteArray &identifiant : *dialogue.etatBoite().identifiants)
            lus.append(QString::fromLatin1(identifiant));
        lus.sort();
        QCOMPARE(lus, identifiants);
    }
    QCOMPARE(serveur.recu(0), TroisCommandes + "UIDL\r\n");
}

void TestDialoguePop3::memoireBornee_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<qsizetype>("identifiants");

    const qsizetype nombre = 20000;
    QString liste = DebutSession + QStringLiteral("S: +OK %1 300\nC: UIDL\nP: +OK\\r\\n").arg(nombre);
    for (qsizetype ligne = 1; ligne <= nombre; ++ligne)
        liste += QStringLiteral("%1 identifiant-%1\\r\\n").arg(ligne);
    QTest::newRow("longue liste en un seul envoi")
        << liste + QStringLiteral(".\\r\\n") << QStringLiteral(" [20000 messages reçus]") << nombre;
    QTest::newRow("réponse sans fin de ligne")
        << QStringLiteral("P: +OK pret\\r\\n") + QString(4 * 1024 * 1024, QLatin1Char('x'))
        << QStringLiteral(" [ERREUR: réponse du serveur trop longue]") << qsizetype(-1);
}

// However much the server sends at once, the connection holds little more than a line's bound
// of it, and nothing is lost for that.
void TestDialoguePop3::memoireBornee()
{
    QFETCH(QString, script);
    QFETCH(QString, texte);
    QFETCH(qsizetype, identifiants);

    ServeurPop3Scripte serveur({script});
    DialoguePop3 dialogue;
    dialogue.setNouveauxDemandes(true);
    qsizetype plusGrandeAttente = 0;
    connect(&dialogue.liaison(), &LiaisonServeur::ligneRecue, this, [&] {
        plusGrandeAttente = qMax(plusGrandeAttente, dialogue.liaison().octetsEnAttente());
    });
    QVERIFY(jouer(dialogue, serveur, QStringLiteral("alice"), QStringLiteral("secret")));

    QCOMPARE(dialogue.TexteResultat(), texte);
    QCOMPARE(dialogue.etatBoite().identifiants ? dialogue.etatBoite().identifiants->size() : qsizetype(-1), identifiants);
    QVERIFY2(plusGrandeAttente < 2 * DialoguePop3::LongueurMaximaleLigne, qPrintable(QString::number(plusGrandeAttente)));
}

QTEST_GUILESS_MAIN(TestDialoguePop3)
#include "tst_dialoguepop3.moc"
