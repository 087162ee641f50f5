#include "check/DialogueImap.h"
#include "check/DialoguePop3.h"
#include "check/MessagesSasl.h"
#include "store/FichierComptes.h"
#include "tests/support/CertificatsTest.h"
#include "tests/support/ServeurPop3Scripte.h"

#include <QSignalSpy>
#include <QtTest>

// Signing in with a bearer token through SASL, against scripted servers over TLS: which mechanism
// is chosen, with or without the first message on the command, what answers a refusal, and that
// the server's capabilities are only trusted once encrypted. The mechanisms Dovecot cannot switch
// off are shown here; the real exchanges are in tst_connexionautorisation.
class TestDialogueSasl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_certificats.valide(), qPrintable(m_certificats.erreur())); }
    void messages();
    void imap_data();
    void imap();
    void pop3_data();
    void pop3();
    void pop3LongueurDeLigne_data();
    void pop3LongueurDeLigne();
    void utilisateurEnUtf8();
    void capacitesEnClairIgnorees();
    void jetonJamaisEnClair_data();
    void jetonJamaisEnClair();

private:
    // Runs one dialogue with the token to its end, against a server that speaks TLS from the first
    // byte (or in clear until STARTTLS).
    bool jouer(DialogueServeur &dialogue, ServeurPop3Scripte &serveur, const QString &protocole,
               const QString &securite = QStringLiteral("SSL"), const QByteArray &jeton = "jeton-1",
               const QString &utilisateur = QStringLiteral("trois"));

    CertificatsTest m_certificats;
};

namespace {

const QByteArray Jeton = "jeton-1";
const QString OAuthBearer =
    QString::fromLatin1(messageSasl(MecanismeSasl::OAuthBearer, "trois", Jeton, QStringLiteral("127.0.0.1"), 993));
const QString XOAuth2 =
    QString::fromLatin1(messageSasl(MecanismeSasl::XOAuth2, "trois", Jeton, QStringLiteral("127.0.0.1"), 993));
const QString Refus = QStringLiteral("S: + eyJzdGF0dXMiOiI0MDEifQ==\nC: \n");

}

bool TestDialogueSasl::jouer(DialogueServeur &dialogue, ServeurPop3Scripte &serveur, const QString &protocole,
                             const QString &securite, const QByteArray &jeton, const QString &utilisateur)
{
    serveur.setChiffrement(m_certificats.serveurLocal(), securite == QLatin1String("SSL"));
    dialogue.liaison().setAutorites({m_certificats.autorite()});
    dialogue.setPort(serveur.port());
    QSignalSpy termine(&dialogue, &DialogueServeur::termine);
    Compte compte{QStringLiteral("Essai"), QStringLiteral("127.0.0.1"), utilisateur, QString(), {},
                  CleCompte::Oui, securite, QStringLiteral("993"), {}, protocole};
    compte.authentification = QStringLiteral("OAUTH2");
    dialogue.demarrer(compte, Identifiants::jeton(QString::fromLatin1(jeton)));
    return termine.count() == 1 || termine.wait(10000);
}

// The two messages as their documents write them.
void TestDialogueSasl::messages()
{
    QCOMPARE(QByteArray::fromBase64(messageSasl(MecanismeSasl::XOAuth2, "jo", "abc", QStringLiteral("h"), 993)),
             QByteArray("user=jo\x01" "auth=Bearer abc\x01\x01"));
    QCOMPARE(QByteArray::fromBase64(
                 messageSasl(MecanismeSasl::OAuthBearer, "a,b=c", "abc", QStringLiteral("imap.exemple"), 993)),
             QByteArray("n,a=a=2Cb=3Dc,\x01" "host=imap.exemple\x01" "port=993\x01" "auth=Bearer abc\x01\x01"));
    QCOMPARE(mecanismePrefere({"PLAIN", "xoauth2", "OAuthBearer"}), std::optional(MecanismeSasl::OAuthBearer));
    QCOMPARE(mecanismePrefere({"PLAIN", "XOAUTH2"}), std::optional(MecanismeSasl::XOAuth2));
    QCOMPARE(mecanismePrefere({"PLAIN", "LOGIN"}), std::nullopt);
}

void TestDialogueSasl::imap_data()
{
    QTest::addColumn<QString>("capacites");
    QTest::addColumn<QString>("echange");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("jetonRefuse");
    const QString statut = QStringLiteral("C: a3 STATUS INBOX (MESSAGES UNSEEN)\nS: * STATUS INBOX (MESSAGES 3 UNSEEN 2)\n"
                                          "S: a3 OK\nC: a4 LOGOUT\nS: * BYE\nS: a4 OK\n");
    const QString refuse = QStringLiteral(" [ERREUR: autorisation refusée par le serveur]");
    QTest::newRow("OAUTHBEARER avec SASL-IR")
        << "IMAP4rev1 SASL-IR AUTH=PLAIN AUTH=XOAUTH2 AUTH=OAUTHBEARER"
        << "C: a2 AUTHENTICATE OAUTHBEARER " + OAuthBearer + "\nS: a2 OK\n" + statut << " [2 messages non lus]" << false;
    QTest::newRow("OAUTHBEARER sans SASL-IR")
        << "IMAP4rev1 AUTH=OAUTHBEARER" << "C: a2 AUTHENTICATE OAUTHBEARER\nS: + \nC: " + OAuthBearer + "\nS: a2 OK\n" + statut
        << " [2 messages non lus]" << false;
    QTest::newRow("XOAUTH2 avec SASL-IR")
        << "IMAP4rev1 SASL-IR AUTH=XOAUTH2" << "C: a2 AUTHENTICATE XOAUTH2 " + XOAuth2 + "\nS: a2 OK\n" + statut
        << " [2 messages non lus]" << false;
    QTest::newRow("capacités en minuscules")
        << "imap4rev1 sasl-ir auth=xoauth2" << "C: a2 AUTHENTICATE XOAUTH2 " + XOAuth2 + "\nS: a2 OK\n" + statut
        << " [2 messages non lus]" << false;
    QTest::newRow("XOAUTH2 sans SASL-IR")
        << "IMAP4rev1 AUTH=XOAUTH2" << "C: a2 AUTHENTICATE XOAUTH2\nS: +\nC: " + XOAuth2 + "\nS: a2 OK\n" + statut
        << " [2 messages non lus]" << false;
    QTest::newRow("OAUTHBEARER refusé : ligne vide")
        << "IMAP4rev1 SASL-IR AUTH=OAUTHBEARER"
        << "C: a2 AUTHENTICATE OAUTHBEARER " + OAuthBearer + "\n" + Refus + "S: a2 NO [AUTHENTICATIONFAILED] non\n" << refuse
        << true;
    QTest::newRow("XOAUTH2 refusé sans SASL-IR")
        << "IMAP4rev1 AUTH=XOAUTH2" << "C: a2 AUTHENTICATE XOAUTH2\nS: +\nC: " + XOAuth2 + "\n" + Refus + "S: a2 NO non\n"
        << refuse << true;
    QTest::newRow("serveur indisponible")
        << "IMAP4rev1 SASL-IR AUTH=OAUTHBEARER"
        << "C: a2 AUTHENTICATE OAUTHBEARER " + OAuthBearer + "\nS: a2 NO [UNAVAILABLE] plus tard\n"
        << " [ERREUR: serveur momentanément indisponible]" << false;
    QTest::newRow("sans mécanisme à jeton")
        << "IMAP4rev1 SASL-IR AUTH=PLAIN" << "" << " [ERREUR: le serveur n'accepte pas la connexion par autorisation]"
        << false;
}

void TestDialogueSasl::imap()
{
    QFETCH(QString, capacites);
    QFETCH(QString, echange);
    QFETCH(QString, texte);
    QFETCH(bool, jetonRefuse);
    ServeurPop3Scripte serveur({QStringLiteral("S: * OK pret\nC: a1 CAPABILITY\nS: * CAPABILITY ") + capacites
                                + QStringLiteral("\nS: a1 OK\n") + echange});
    DialogueImap dialogue;
    QVERIFY(jouer(dialogue, serveur, QStringLiteral("IMAP")));
    QCOMPARE(serveur.ecart(), QString());
    QCOMPARE(dialogue.TexteResultat(), texte);
    QCOMPARE(dialogue.jetonRefuse(), jetonRefuse);
    QVERIFY(!dialogue.gardeUnSecret());
    QVERIFY(!serveur.recu(0).contains("LOGIN"));
    if (echange.isEmpty())
        QVERIFY(!serveur.recu(0).contains("AUTHENTICATE"));
}

void TestDialogueSasl::pop3_data()
{
    QTest::addColumn<QString>("mecanismes");
    QTest::addColumn<QString>("echange");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("jetonRefuse");
    const QString stat = QStringLiteral("C: STAT\nS: +OK 3 300\n");
    const QString compte = QStringLiteral(" [3 messages reçus]");
    QTest::newRow("OAUTHBEARER") << "SASL PLAIN XOAUTH2 OAUTHBEARER"
                                 << "C: AUTH OAUTHBEARER " + OAuthBearer + "\nS: +OK\n" + stat << compte << false;
    QTest::newRow("XOAUTH2") << "SASL xoauth2" << "C: AUTH XOAUTH2 " + XOAuth2 + "\nS: +OK\n" + stat << compte << false;
    QTest::newRow("refusé : ligne vide")
        << "SASL OAUTHBEARER" << "C: AUTH OAUTHBEARER " + OAuthBearer + "\n" + Refus + "S: -ERR [AUTH] non\n"
        << " [ERREUR: autorisation refusée par le serveur]" << true;
    QTest::newRow("serveur indisponible") << "SASL OAUTHBEARER"
                                          << "C: AUTH OAUTHBEARER " + OAuthBearer + "\nS: -ERR [SYS/TEMP] plus tard\n"
                                          << " [ERREUR: serveur momentanément indisponible]" << false;
    QTest::newRow("sans SASL") << "USER" << "" << " [ERREUR: le serveur n'accepte pas la connexion par autorisation]"
                               << false;
}

void TestDialogueSasl::pop3()
{
    QFETCH(QString, mecanismes);
    QFETCH(QString, echange);
    QFETCH(QString, texte);
    QFETCH(bool, jetonRefuse);
    ServeurPop3Scripte serveur({QStringLiteral("S: +OK pret\nC: CAPA\nS: +OK\nS: TOP\nS: ") + mecanismes
                                + QStringLiteral("\nS: .\n") + echange});
    DialoguePop3 dialogue;
    QVERIFY(jouer(dialogue, serveur, QStringLiteral("POP3")));
    QCOMPARE(serveur.ecart(), QString());
    QCOMPARE(dialogue.TexteResultat(), texte);
    QCOMPARE(dialogue.jetonRefuse(), jetonRefuse);
    QVERIFY(!dialogue.gardeUnSecret());
    QVERIFY(!serveur.recu(0).contains("USER"));
}

// A first message that would make AUTH longer than POP3 allows (255 bytes with CR LF) waits for
// the server's go-ahead; a refusal after it gets the empty line, and the token is sent once only.
void TestDialogueSasl::pop3LongueurDeLigne_data()
{
    QTest::addColumn<int>("longueurJeton");
    QTest::addColumn<bool>("enAttente");
    QTest::addColumn<bool>("refuse");
    // With this user, host and port, a token of 128 bytes makes AUTH exactly 255 bytes long; one
    // more byte makes it 259.
    QTest::newRow("255 octets, sur la ligne d'AUTH") << 128 << false << false;
    QTest::newRow("259 octets, après le feu vert") << 129 << true << false;
    QTest::newRow("jeton long") << 300 << true << false;
    QTest::newRow("jeton long refusé : ligne vide") << 300 << true << true;
}

void TestDialogueSasl::pop3LongueurDeLigne()
{
    QFETCH(int, longueurJeton);
    QFETCH(bool, enAttente);
    QFETCH(bool, refuse);
    const QByteArray jeton(longueurJeton, 'j');
    const QString message =
        QString::fromLatin1(messageSasl(MecanismeSasl::OAuthBearer, "trois", jeton, QStringLiteral("127.0.0.1"), 993));
    const QString auth = enAttente ? QStringLiteral("C: AUTH OAUTHBEARER\nS: + \nC: ") + message
                                   : QStringLiteral("C: AUTH OAUTHBEARER ") + message;
    ServeurPop3Scripte serveur({QStringLiteral("S: +OK pret\nC: CAPA\nS: +OK\nS: SASL OAUTHBEARER\nS: .\n") + auth
                                + (refuse ? QStringLiteral("\n") + Refus + QStringLiteral("S: -ERR non\n")
                                          : QStringLiteral("\nS: +OK\nC: STAT\nS: +OK 1 10\n"))});
    DialoguePop3 dialogue;
    QVERIFY(jouer(dialogue, serveur, QStringLiteral("POP3"), QStringLiteral("SSL"), jeton));
    QCOMPARE(serveur.ecart(), QString());
    QCOMPARE(dialogue.TexteResultat(), refuse ? QStringLiteral(" [ERREUR: autorisation refusée par le serveur]")
                                              : QStringLiteral(" [1 message reçu]"));
    QCOMPARE(dialogue.jetonRefuse(), refuse);
    QCOMPARE(serveur.recu(0).count(message.toLatin1()), 1);
    QVERIFY(!dialogue.gardeUnSecret());
}

// SASL carries the user name in UTF-8, also in POP3, whose own commands use Windows-1252 (which
// has no "ŝ" at all).
void TestDialogueSasl::utilisateurEnUtf8()
{
    const QString utilisateur = QStringLiteral("jérôme.ŝ@exemple.fr");
    const QString message = QString::fromLatin1(
        messageSasl(MecanismeSasl::XOAuth2, utilisateur.toUtf8(), Jeton, QStringLiteral("127.0.0.1"), 993));
    ServeurPop3Scripte serveur({QStringLiteral("S: +OK pret\nC: CAPA\nS: +OK\nS: SASL XOAUTH2\nS: .\nC: AUTH XOAUTH2 ")
                                + message + QStringLiteral("\nS: +OK\nC: STAT\nS: +OK 1 10\n")});
    DialoguePop3 dialogue;
    QVERIFY(jouer(dialogue, serveur, QStringLiteral("POP3"), QStringLiteral("SSL"), Jeton, utilisateur));
    QCOMPARE(serveur.ecart(), QString());
    QCOMPARE(dialogue.TexteResultat(), QStringLiteral(" [1 message reçu]"));
}

// Capabilities said in clear before STARTTLS could be forged: they are asked again, encrypted,
// and the token never leaves in clear.
void TestDialogueSasl::capacitesEnClairIgnorees()
{
    ServeurPop3Scripte serveur({QStringLiteral("S: * OK [CAPABILITY IMAP4rev1 SASL-IR AUTH=XOAUTH2 STARTTLS] pret\n"
                                               "C: a1 STARTTLS\nS: a1 OK\nTLS\nC: a2 CAPABILITY\n"
                                               "S: * CAPABILITY IMAP4rev1 AUTH=OAUTHBEARER\nS: a2 OK\n"
                                               "C: a3 AUTHENTICATE OAUTHBEARER\nS: +\nC: ")
                                + OAuthBearer + QStringLiteral("\nS: a3 NO [UNAVAILABLE] plus tard\n")});
    DialogueImap dialogue;
    QVERIFY(jouer(dialogue, serveur, QStringLiteral("IMAP"), QStringLiteral("STARTTLS")));
    QCOMPARE(serveur.ecart(), QString());
    QVERIFY(serveur.chiffree(0));
    QCOMPARE(dialogue.TexteResultat(), QStringLiteral(" [ERREUR: serveur momentanément indisponible]"));
}

// A token never goes in clear, whatever account it is given for: nothing is even connected.
void TestDialogueSasl::jetonJamaisEnClair_data()
{
    QTest::addColumn<QString>("authentification");
    QTest::addColumn<QString>("securite");
    QTest::addColumn<bool>("avecJeton");
    QTest::newRow("autorisation en clair") << "OAUTH2" << "AUCUNE" << true;
    QTest::newRow("compte du bureau en clair") << "BUREAU" << "AUCUNE" << true;
    QTest::newRow("compte à mot de passe en clair") << "PASSE" << "AUCUNE" << true;
    QTest::newRow("identifiants manquants") << "PASSE" << "SSL" << false;
}

void TestDialogueSasl::jetonJamaisEnClair()
{
    QFETCH(QString, authentification);
    QFETCH(QString, securite);
    QFETCH(bool, avecJeton);
    ServeurPop3Scripte serveur({QStringLiteral("S: +OK pret\n")});
    DialoguePop3 dialogue;
    dialogue.setPort(serveur.port());
    QSignalSpy termine(&dialogue, &DialogueServeur::termine);
    Compte compte{QStringLiteral("Essai"), QStringLiteral("127.0.0.1"), QStringLiteral("trois"), QStringLiteral("passe"),
                  {}, CleCompte::Oui, securite, QString(), {}, QStringLiteral("POP3")};
    compte.authentification = authentification;
    dialogue.demarrer(compte, avecJeton ? Identifiants::jeton(QString::fromLatin1(Jeton))
                                        : Identifiants::erreur(QStringLiteral(" [ERREUR: trousseau inaccessible]")));
    QCOMPARE(termine.count(), 1);
    QCOMPARE(dialogue.TexteResultat(), QStringLiteral(" [ERREUR: réglage de sécurité ou port incorrect]"));
    QCOMPARE(serveur.nombreConnexions(), 0);
}

QTEST_GUILESS_MAIN(TestDialogueSasl)
#include "tst_dialoguesasl.moc"
