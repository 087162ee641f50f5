#include "check/DialoguePop3.h"
#include "store/FichierComptes.h"
#include "tests/support/CertificatsTest.h"
#include "tests/support/ServeurPop3Scripte.h"

#include <QSignalSpy>
#include <QSslConfiguration>
#include <QTcpServer>
#include <QtTest>

// The POP3 dialogue over TLS, from the first byte or after STLS, against scripted servers that
// show test certificates: which certificates pass, what a refusal says, and that nothing of the
// account leaves before the connection is encrypted.
class TestDialogueSecurise : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void certificats_data();
    void certificats();
    void stlsRefuse_data();
    void stlsRefuse();
    void texteEnClairApresStlsIgnore();
    void sslContreUnServeurEnClair();
    void negociationMuette();
    void autoritesDuSystemeSeulement();
    void longueReponseChiffree_data();
    void longueReponseChiffree();

private:
    // Runs one dialogue to its end; false when it never ended.
    bool jouer(DialoguePop3 &dialogue, const ServeurPop3Scripte &serveur, const QString &securite,
               const QString &empreinte = QString());

    CertificatsTest m_certificats;
};

namespace {

const QString Session = QStringLiteral("C: USER alice\nS: +OK\nC: PASS secret\nS: +OK\nC: STAT\nS: +OK 3 300");
const QByteArray TroisCommandes = "USER alice\r\nPASS secret\r\nSTAT\r\n";
const QString Stls = QStringLiteral("S: +OK POP3 pret\nC: STLS\nS: +OK on chiffre\nTLS\n");

Compte compte(const QString &securite, quint16 port, const QString &empreinte = QString())
{
    return Compte{QStringLiteral("Essai"), QStringLiteral("127.0.0.1"), QStringLiteral("alice"),
                  QStringLiteral("secret"), {}, CleCompte::Oui, securite, QString::number(port), empreinte, {}};
}

}

void TestDialogueSecurise::initTestCase()
{
    QVERIFY2(m_certificats.valide(), qPrintable(m_certificats.erreur()));
}

bool TestDialogueSecurise::jouer(DialoguePop3 &dialogue, const ServeurPop3Scripte &serveur, const QString &securite,
                                 const QString &empreinte)
{
    dialogue.liaison().setAutorites({m_certificats.autorite()});
    QSignalSpy termine(&dialogue, &DialoguePop3::termine);
    dialogue.demarrer(compte(securite, serveur.port(), empreinte));
    return termine.count() == 1 || termine.wait(10000);
}

void TestDialogueSecurise::certificats_data()
{
    QTest::addColumn<QString>("securite");
    QTest::addColumn<int>("certificat");
    QTest::addColumn<int>("empreinte");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<QList<int>>("erreurs");
    QTest::addColumn<bool>("empreinteDifferente");

    enum { Local, AutreNom, AutoSigne, Aucune = -1 };
    const QString compte = QStringLiteral(" [3 messages reçus]");
    const QString refuse = QStringLiteral(" [ERREUR: certificat du serveur refusé]");
    const QList<int> aucune;
    const QList<int> nom{int(QSslError::HostNameMismatch)};
    const QList<int> autoSigne{int(QSslError::SelfSignedCertificate)};

    for (const QString &securite : {QStringLiteral("SSL"), QStringLiteral("STARTTLS")}) {
        const auto ligne = [&](const char *cas) -> QTestData & {
            return QTest::newRow(qPrintable(securite + QLatin1Char(' ') + QString::fromUtf8(cas)));
        };
        ligne("autorité et nom reconnus") << securite << int(Local) << int(Aucune) << compte << aucune << false;
        ligne("autre nom") << securite << int(AutreNom) << int(Aucune) << refuse << nom << false;
        ligne("auto-signé") << securite << int(AutoSigne) << int(Aucune) << refuse << autoSigne << false;
        ligne("auto-signé de confiance") << securite << int(AutoSigne) << int(AutoSigne) << compte << aucune << false;
        ligne("autre nom de confiance") << securite << int(AutreNom) << int(AutreNom) << compte << aucune << false;
        // Trusting one certificate refuses every other, even one the authorities accept.
        ligne("reconnu mais pas celui de confiance") << securite << int(Local) << int(AutoSigne) << refuse << aucune
                                                     << true;
        ligne("auto-signé, autre empreinte") << securite << int(AutoSigne) << int(Local) << refuse << autoSigne << true;
    }
}

void TestDialogueSecurise::certificats()
{
    QFETCH(QString, securite);
    QFETCH(int, certificat);
    QFETCH(int, empreinte);
    QFETCH(QString, texte);
    QFETCH(QList<int>, erreurs);
    QFETCH(bool, empreinteDifferente);

    const QList<QSslConfiguration> configurations{m_certificats.serveurLocal(), m_certificats.serveurAutreNom(),
                                                  m_certificats.serveurAutoSigne()};
    const bool ssl = securite == QStringLiteral("SSL");
    const QString debut = ssl ? QStringLiteral("S: +OK POP3 pret\n") : Stls;
    ServeurPop3Scripte serveur({debut + Session});
    serveur.setChiffrement(configurations.at(certificat), ssl);
    DialoguePop3 dialogue;
    const QString confiance = empreinte < 0 ? QString()
                                          : ConnexionCompte::texteEmpreinte(
                                              CertificatsTest::empreinte(configurations.at(empreinte)));
    QVERIFY(jouer(dialogue, serveur, securite, confiance));

    QCOMPARE(dialogue.TexteResultat(), texte);
    const QByteArray avantChiffrement = ssl ? QByteArray() : QByteArray("STLS\r\n");
    if (texte == LiaisonServeur::TexteCertificatRefuse) {
        // Not one byte of the account left: the handshake failed before USER.
        QCOMPARE(serveur.recu(0), avantChiffrement);
        const CertificatRefuse &refus = dialogue.liaison().certificatRefuse();
        QCOMPARE(refus.certificat, configurations.at(certificat).localCertificate());
        QList<int> vues;
        for (const QSslError &erreur : refus.erreurs)
            vues.append(int(erreur.error()));
        for (int attendue : erreurs)
            QVERIFY2(vues.contains(attendue), qPrintable(QStringLiteral("erreur %1 absente").arg(attendue)));
        if (erreurs.isEmpty())
            QVERIFY(vues.isEmpty());
        QCOMPARE(refus.empreinteDifferente, empreinteDifferente);
    } else {
        QCOMPARE(serveur.recu(0), avantChiffrement + TroisCommandes);
        QVERIFY(serveur.chiffree(0));
        QCOMPARE(dialogue.nombreMessages(), 3);
    }
}

void TestDialogueSecurise::stlsRefuse_data()
{
    QTest::addColumn<QString>("reponse");

    QTest::newRow("-ERR") << QStringLiteral("-ERR pas de TLS ici");
    QTest::newRow("+OK collé") << QStringLiteral("+OKAY");
    QTest::newRow("ni oui ni non") << QStringLiteral("* bonjour");
    QTest::newRow("ligne vide") << QString();
}

// Anything but "+OK" to STLS ends the dialogue: no fallback to clear text.
void TestDialogueSecurise::stlsRefuse()
{
    QFETCH(QString, reponse);

    ServeurPop3Scripte serveur({QStringLiteral("S: +OK POP3 pret\nC: STLS\nS: ") + reponse});
    DialoguePop3 dialogue;
    QVERIFY(jouer(dialogue, serveur, QStringLiteral("STARTTLS")));

    QCOMPARE(dialogue.TexteResultat(), QStringLiteral(" [ERREUR: le serveur refuse la connexion sécurisée]"));
    QTRY_VERIFY(serveur.connexionFermee(0));
    QCOMPARE(serveur.recu(0), QByteArray("STLS\r\n"));
    QCOMPARE(serveur.ecart(), QString());
}

// A line slipped in clear after the "+OK" to STLS must not count once encrypted: it could make
// the dialogue speak before the handshake.
void TestDialogueSecurise::texteEnClairApresStlsIgnore()
{
    ServeurPop3Scripte serveur({QStringLiteral("S: +OK POP3 pret\nC: STLS\nP: +OK on chiffre\\r\\n+OK injecte\\r\\n\nTLS\n")
                                + Session});
    serveur.setChiffrement(m_certificats.serveurLocal(), false);
    DialoguePop3 dialogue;
    QVERIFY(jouer(dialogue, serveur, QStringLiteral("STARTTLS")));

    QCOMPARE(dialogue.TexteResultat(), QStringLiteral(" [3 messages reçus]"));
    QCOMPARE(serveur.recu(0), "STLS\r\n" + TroisCommandes);
}

void TestDialogueSecurise::sslContreUnServeurEnClair()
{
    ServeurPop3Scripte serveur({QStringLiteral("S: +OK POP3 pret\n") + Session});
    DialoguePop3 dialogue;
    QVERIFY(jouer(dialogue, serveur, QStringLiteral("SSL")));

    QCOMPARE(dialogue.TexteResultat(), QStringLiteral(" [ERREUR: connexion sécurisée impossible]"));
    QVERIFY(!serveur.recu(0).contains("USER"));
    QVERIFY(!serveur.recu(0).contains("secret"));
}

// A server that accepts the connection and never answers the handshake: the time limit ends it.
void TestDialogueSecurise::negociationMuette()
{
    QTcpServer muet;
    QVERIFY(muet.listen(QHostAddress::LocalHost, 0));
    DialoguePop3 dialogue;
    dialogue.setDelaiMaximal(300);
    QSignalSpy termine(&dialogue, &DialoguePop3::termine);
    dialogue.demarrer(compte(QStringLiteral("SSL"), muet.serverPort()));
    QVERIFY(termine.wait(10000));
    QCOMPARE(dialogue.TexteResultat(), QStringLiteral(" [ERREUR: le serveur ne répond pas]"));
}

// Without the tests' authority, the program trusts only the system's: the test certificate is
// unknown to them.
void TestDialogueSecurise::autoritesDuSystemeSeulement()
{
    ServeurPop3Scripte serveur({QStringLiteral("S: +OK POP3 pret\n") + Session});
    serveur.setChiffrement(m_certificats.serveurLocal(), true);
    DialoguePop3 dialogue;
    QSignalSpy termine(&dialogue, &DialoguePop3::termine);
    dialogue.demarrer(compte(QStringLiteral("SSL"), serveur.port()));
    QVERIFY(termine.wait(10000));
    QCOMPARE(dialogue.TexteResultat(), QStringLiteral(" [ERREUR: certificat du serveur refusé]"));
    QCOMPARE(serveur.recu(0), QByteArray());
}

void TestDialogueSecurise::longueReponseChiffree_data()
{
    QTest::addColumn<QString>("securite");

    QTest::newRow("SSL") << QStringLiteral("SSL");
    QTest::newRow("STARTTLS") << QStringLiteral("STARTTLS");
}

// An encrypted reply sent in one piece comes whole under the read buffer's bound, and is read a
// bounded amount at a time.
void TestDialogueSecurise::longueReponseChiffree()
{
    QFETCH(QString, securite);

    const bool ssl = securite == QStringLiteral("SSL");
    const int nombre = 5000;
    QString script = (ssl ? QStringLiteral("S: +OK POP3 pret\n") : Stls)
                     + QStringLiteral("C: USER alice\nS: +OK\nC: PASS secret\nS: +OK\nC: STAT\nS: +OK %1 300\n"
                                      "C: UIDL\nP: +OK\\r\\n")
                           .arg(nombre);
    for (int ligne = 1; ligne <= nombre; ++ligne)
        script += QStringLiteral("%1 identifiant-%1\\r\\n").arg(ligne);
    ServeurPop3Scripte serveur({script + QStringLiteral(".\\r\\n")});
    serveur.setChiffrement(m_certificats.serveurLocal(), ssl);
    DialoguePop3 dialogue;
    dialogue.setNouveauxDemandes(true);
    qsizetype plusGrandeAttente = 0;
    connect(&dialogue.liaison(), &LiaisonServeur::ligneRecue, this, [&] {
        plusGrandeAttente = qMax(plusGrandeAttente, dialogue.liaison().octetsEnAttente());
    });
    QVERIFY(jouer(dialogue, serveur, securite));

    QCOMPARE(dialogue.TexteResultat(), QStringLiteral(" [5000 messages reçus]"));
    QVERIFY(dialogue.etatBoite().identifiants);
    QCOMPARE(dialogue.etatBoite().identifiants->size(), nombre);
    // Encrypted bytes are read a whole record at a time: 16 KiB of text at most.
    QVERIFY2(plusGrandeAttente < 16384 + 2 * DialoguePop3::LongueurMaximaleLigne,
             qPrintable(QString::number(plusGrandeAttente)));
}

QTEST_GUILESS_MAIN(TestDialogueSecurise)
#include "tst_dialoguesecurise.moc"
