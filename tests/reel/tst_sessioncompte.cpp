#include "auth/FabriqueIdentifiants.h"
#include "auth/JetonsOAuth2.h"
#include "check/DialogueCompte.h"
#include "check/DialogueImmediat.h"
#include "check/MessagesSasl.h"
#include "check/SurveillanceImmediate.h"
#include "store/CleTrousseau.h"
#include "tests/support/CertificatsTest.h"
#include "tests/support/EnvironnementTest.h"
#include "tests/support/ScriptsImmediats.h"
#include "tests/support/ServeurAutorisationTest.h"
#include "tests/support/ServeurPop3Scripte.h"
#include "tests/support/ServiceBureauTest.h"
#include "tests/support/SessionTrousseau.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>
#include <memory>

// Signing an account in through the one credentials interface: each way of signing in against
// each protocol and the immediate mode's connection, the commands on the wire being the proof;
// one time limit over the whole check, whichever stage keeps it waiting; and the immediate
// mode's authorized accounts (a fresh token at each opening, a refused one renewed once, a lost
// approval ending the reopenings). Runs on a private session bus, where a fake of the desktop's
// online accounts lives.
class TestSessionCompte : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void commandes_data();
    void commandes();
    void delaiUnique_data();
    void delaiUnique();
    void etapesLentesAdditionnees();
    void immediatJetonNeufAChaqueOuverture();
    void immediatJetonRefuseRenouveleUneFois();
    void immediatApprobationPerdue();

private:
    // The account "Essai" of Dovecot's user "trois" on 127.0.0.1 over STARTTLS, signing in as
    // `source` says, written into the account file.
    Compte ecrireCompte(const QString &source, const QString &protocole);
    std::unique_ptr<FabriqueIdentifiants> fabrique();
    // The account's immediate-mode connection to the scripted server, opened, on the clock `temps`.
    std::unique_ptr<SurveillanceImmediate> ouvrir(const Compte &compte, ServeurPop3Scripte &serveur, qint64 &temps);

    CertificatsTest m_certificats;
    std::unique_ptr<EnvironnementTest> m_env;
    std::unique_ptr<FabriqueIdentifiants> m_identifiants;
    std::unique_ptr<ServeurAutorisationTest> m_autorisation;
    JetonsOAuth2::ParametresDe m_fournisseurs;
    std::unique_ptr<JetonsOAuth2> m_jetons;
    std::unique_ptr<ServiceBureauTest> m_bureau;
};

namespace {

const QString Perso = QStringLiteral("account_1700000000_1");
const QString PasseFichier = QStringLiteral("passe-fichier");
const QString PasseTrousseau = QStringLiteral("passe-trousseau");
// What the fake desktop service gives for its IMAP account of "trois".
const QString PasseBureau = QStringLiteral("passe-trois");

QString debut(const QString &protocole)
{
    return protocole == QLatin1String("POP3") ? QStringLiteral("S: +OK pret\nC: STLS\nS: +OK\nTLS\n")
                                              : QStringLiteral("S: * OK pret\nC: a1 STARTTLS\nS: a1 OK\nTLS\n");
}

// The sign-in after the handshake, and the tag of the next IMAP command.
std::pair<QString, int> connexion(const QString &protocole, const QString &passe, const QByteArray &jeton)
{
    const quint16 port = protocole == QLatin1String("POP3") ? 110 : 143;
    const QString message =
        QString::fromLatin1(messageSasl(MecanismeSasl::OAuthBearer, "trois", jeton, QStringLiteral("127.0.0.1"), port));
    if (protocole == QLatin1String("POP3")) {
        if (jeton.isEmpty())
            return {QStringLiteral("C: USER trois\nS: +OK\nC: PASS %1\nS: +OK\n").arg(passe), 0};
        return {QStringLiteral("C: CAPA\nS: +OK\nS: SASL OAUTHBEARER\nS: .\nC: AUTH OAUTHBEARER %1\nS: +OK\n").arg(message), 0};
    }
    if (jeton.isEmpty())
        return {QStringLiteral("C: a2 LOGIN \"trois\" \"%1\"\nS: a2 OK\n").arg(passe), 3};
    return {QStringLiteral("C: a2 CAPABILITY\nS: * CAPABILITY IMAP4rev1 SASL-IR AUTH=OAUTHBEARER\nS: a2 OK\n"
                           "C: a3 AUTHENTICATE OAUTHBEARER %1\nS: a3 OK\n")
                .arg(message),
            4};
}

// What follows the sign-in: the count, and for the immediate mode the wait for news.
QString suite(const QString &protocole, int etiquette)
{
    if (protocole == QLatin1String("POP3"))
        return QStringLiteral("C: STAT\nS: +OK 3 300\n");
    if (protocole == QLatin1String("IMAP"))
        return QStringLiteral("C: a%1 STATUS INBOX (MESSAGES UNSEEN)\nS: * STATUS INBOX (MESSAGES 3 UNSEEN 2)\n"
                              "S: a%1 OK\nC: a%2 LOGOUT\nS: * BYE\nS: a%2 OK\n")
            .arg(etiquette)
            .arg(etiquette + 1);
    return QStringLiteral("C: a%1 CAPABILITY\nS: * CAPABILITY IMAP4rev1 IDLE\nS: a%1 OK\nC: a%2 EXAMINE INBOX\nS: a%2 OK\n")
               .arg(etiquette)
               .arg(etiquette + 1)
           + ScriptsImmediats::lecture(etiquette + 2, 1, 10);
}

// The access token the test's authorization server gives n-th, once the account's refresh token
// (which takes the server's first number) has been made.
QByteArray jetonDonne(const ServeurAutorisationTest &serveur, int rang)
{
    return QStringLiteral("acces-%1-%2-").arg(serveur.port()).arg(rang + 1).toLatin1();
}

}

void TestSessionCompte::initTestCase()
{
    QVERIFY2(m_certificats.valide(), qPrintable(m_certificats.erreur()));
}

void TestSessionCompte::init()
{
    m_env = std::make_unique<EnvironnementTest>();
    m_autorisation = std::make_unique<ServeurAutorisationTest>();
    m_fournisseurs = [this](const QString &id) -> std::optional<ParametresOAuth2> {
        if (id != QLatin1String("essai"))
            return std::nullopt;
        return m_autorisation->parametres();
    };
    m_jetons = std::make_unique<JetonsOAuth2>(m_env->comptes, m_fournisseurs);
}

void TestSessionCompte::cleanup()
{
    m_identifiants.reset();
    m_jetons.reset();
    m_bureau.reset();
    m_autorisation.reset();
    m_env.reset();
}

Compte TestSessionCompte::ecrireCompte(const QString &source, const QString &protocole)
{
    QByteArray cles = "passe=\r\n";
    if (source == QLatin1String("fichier"))
        cles = "passe=" + PasseFichier.toLatin1() + "\r\n";
    else if (source == QLatin1String("autorisation"))
        cles += "authentification=OAUTH2\r\nfournisseur=essai\r\njeton="
                + m_autorisation->creerJetonRafraichissement(QStringLiteral("trois")).toLatin1() + "\r\n";
    else if (source == QLatin1String("bureau"))
        cles += "authentification=BUREAU\r\nfournisseur=" + Perso.toLatin1() + "\r\n";
    const QByteArray port = protocole == QLatin1String("POP3") ? "110" : "143";
    const QByteArray ecrit = protocole == QLatin1String("POP3") ? "POP3" : "IMAP";
    m_env->ecrireComptes("[Essai]\r\nserveur=127.0.0.1\r\nutilisateur=trois\r\n" + cles
                         + "url=\r\nverification=OUI\r\nsecurite=STARTTLS\r\nport=" + port + "\r\nprotocole=" + ecrit + "\r\n");
    const Compte compte = m_env->comptes.compte(QStringLiteral("Essai"));
    const bool trousseau = source == QLatin1String("trousseau");
    m_env->reglages.ecrire(CleReglage::Trousseau, trousseau ? QStringLiteral("1") : QStringLiteral("0"));
    if (trousseau)
        m_env->trousseau.entrees.insert(CleTrousseau(compte), PasseTrousseau);
    return compte;
}

std::unique_ptr<FabriqueIdentifiants> TestSessionCompte::fabrique()
{
    return std::make_unique<FabriqueIdentifiants>(m_env->reglages, m_env->trousseau, m_jetons.get(), m_fournisseurs);
}

std::unique_ptr<SurveillanceImmediate> TestSessionCompte::ouvrir(const Compte &compte, ServeurPop3Scripte &serveur,
                                                                 qint64 &temps)
{
    m_identifiants = fabrique();
    auto surveillance = std::make_unique<SurveillanceImmediate>(compte, *m_identifiants, [&temps] { return temps; });
    surveillance->setPort(serveur.port());
    surveillance->setAutorites({m_certificats.autorite()});
    surveillance->ouvrir();
    return surveillance;
}

void TestSessionCompte::commandes_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("protocole");
    for (const char *source : {"fichier", "trousseau", "autorisation", "bureau"}) {
        for (const char *protocole : {"POP3", "IMAP", "IDLE"}) {
            // The desktop's online accounts give IMAP accounts only.
            if (QByteArray(source) == "bureau" && QByteArray(protocole) == "POP3")
                continue;
            QTest::addRow("%s, %s", source, protocole) << source << protocole;
        }
    }
}

// Whatever the way of signing in, each protocol sends what the source gave, and only that; once
// signed in, neither the dialogue nor the session keeps any of it.
void TestSessionCompte::commandes()
{
    QFETCH(QString, source);
    QFETCH(QString, protocole);
    if (source == QLatin1String("bureau")) {
        if (!ServiceBureauTest::disponible())
            QSKIP("python3-dbusmock est absent");
        m_bureau = std::make_unique<ServiceBureauTest>();
        QString sortie;
        QVERIFY2(m_bureau->demarrer(sortie), qPrintable(sortie));
        QVERIFY(!m_bureau->ajouterCompteTrois(Perso).isEmpty());
    }
    const bool immediat = protocole == QLatin1String("IDLE");
    const Compte compte = ecrireCompte(source, immediat ? QStringLiteral("IMAP") : protocole);
    const QString passe = source == QLatin1String("fichier")     ? PasseFichier
                          : source == QLatin1String("trousseau") ? PasseTrousseau
                                                                 : PasseBureau;
    const QByteArray jeton = source == QLatin1String("autorisation") ? jetonDonne(*m_autorisation, 1) : QByteArray();
    const auto [ouverture, etiquette] = connexion(immediat ? QStringLiteral("IMAP") : protocole, passe, jeton);
    ServeurPop3Scripte serveur({debut(immediat ? QStringLiteral("IMAP") : protocole) + ouverture + suite(protocole, etiquette)});
    serveur.setChiffrement(m_certificats.serveurLocal(), false);

    if (immediat) {
        qint64 temps = 1000000;
        const auto surveillance = ouvrir(compte, serveur, temps);
        QTRY_COMPARE_WITH_TIMEOUT(surveillance->etat(), SurveillanceImmediate::Etat::Connectee, 10000);
        QCOMPARE(surveillance->TexteResultat(), QStringLiteral(" [1 message non lu]"));
        // Signed in for hours: nothing of the secret stays with the connection.
        QVERIFY(!surveillance->findChild<DialogueImmediat *>()->gardeUnSecret());
        QVERIFY(!surveillance->session()->gardeUnSecret());
    } else {
        const auto identifiants = fabrique();
        DialogueCompte dialogue(*identifiants);
        dialogue.setPort(serveur.port());
        dialogue.setAutorites({m_certificats.autorite()});
        QSignalSpy termine(&dialogue, &DialogueCompte::termine);
        dialogue.demarrer(compte);
        QVERIFY2(termine.wait(10000), qPrintable(serveur.ecart()));
        QVERIFY2(dialogue.compteLu(), qPrintable(dialogue.TexteResultat()));
        for (const DialogueServeur *protocole : dialogue.findChildren<DialogueServeur *>())
            QVERIFY(!protocole->gardeUnSecret());
        QVERIFY(!dialogue.session().gardeUnSecret());
    }
    QCOMPARE(serveur.ecart(), QString());
    QVERIFY(serveur.chiffree(0));
}

void TestSessionCompte::delaiUnique_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("texte");
    QTest::newRow("trousseau muet") << "trousseau" << QStringLiteral(" [ERREUR: trousseau inaccessible]");
    QTest::newRow("service d'autorisation muet") << "autorisation" << QStringLiteral(" [ERREUR: service d'autorisation injoignable]");
    QTest::newRow("comptes du bureau muets") << "bureau" << QStringLiteral(" [ERREUR: comptes du bureau inaccessibles]");
    QTest::newRow("serveur muet") << "fichier" << QStringLiteral(" [ERREUR: le serveur ne répond pas]");
}

// One silent stage holds its account for the check's 30 seconds, on the program's clock, and
// its line says which stage it was.
void TestSessionCompte::delaiUnique()
{
    QFETCH(QString, source);
    QFETCH(QString, texte);
    std::unique_ptr<ServiceBureauMuet> bureauMuet;
    if (source == QLatin1String("bureau")) {
        bureauMuet = std::make_unique<ServiceBureauMuet>();
        QVERIFY(bureauMuet->pret());
    }
    const Compte compte = ecrireCompte(source, QStringLiteral("IMAP"));
    m_env->trousseau.muet = true;
    m_autorisation->setMuet(true);
    // Accepts and never greets.
    QTcpServer serveur;
    QVERIFY(serveur.listen(QHostAddress::LocalHost));
    const auto identifiants = fabrique();
    DialogueCompte dialogue(*identifiants);
    qint64 temps = 5000000;
    dialogue.setHorloge([&temps] { return temps; });
    dialogue.setPort(serveur.serverPort());
    dialogue.setAutorites({m_certificats.autorite()});
    QSignalSpy termine(&dialogue, &DialogueCompte::termine);
    dialogue.demarrer(compte);
    // The stage has been reached: the question is asked, or the connection made.
    if (source == QLatin1String("trousseau"))
        QTRY_COMPARE(m_env->trousseau.journal.size(), 1);
    else if (source == QLatin1String("autorisation"))
        QTRY_COMPARE(m_autorisation->requetes().size(), 1);
    else if (source == QLatin1String("bureau"))
        QTRY_VERIFY(bureauMuet->appels() > 0);
    else
        QVERIFY(serveur.waitForNewConnection(10000));
    temps += 29999;
    dialogue.session().echeance();
    QCOMPARE(termine.count(), 0);
    temps += 1;
    dialogue.session().echeance();
    QTRY_COMPARE(termine.count(), 1);
    QCOMPARE(dialogue.TexteResultat(), texte);
    QCOMPARE(dialogue.resultat().erreur, ResultatCompte::Erreur::Delai);
}

// A keyring that answers after 20 s leaves the server the 10 s that remain, not 30 of its own.
void TestSessionCompte::etapesLentesAdditionnees()
{
    const Compte compte = ecrireCompte(QStringLiteral("trousseau"), QStringLiteral("IMAP"));
    m_env->trousseau.reponsesDifferees = true;
    QTcpServer serveur;
    QVERIFY(serveur.listen(QHostAddress::LocalHost));
    const auto identifiants = fabrique();
    DialogueCompte dialogue(*identifiants);
    qint64 temps = 5000000;
    dialogue.setHorloge([&temps] { return temps; });
    dialogue.setPort(serveur.serverPort());
    QSignalSpy termine(&dialogue, &DialogueCompte::termine);
    dialogue.demarrer(compte);
    QTRY_COMPARE(m_env->trousseau.enAttente(), 1);
    temps += 20000;
    dialogue.session().echeance();
    QVERIFY(m_env->trousseau.repondre());
    QVERIFY(serveur.waitForNewConnection(10000));
    temps += 9999;
    dialogue.session().echeance();
    QCOMPARE(termine.count(), 0);
    temps += 1;
    dialogue.session().echeance();
    QTRY_COMPARE(termine.count(), 1);
    QCOMPARE(dialogue.TexteResultat(), QStringLiteral(" [ERREUR: le serveur ne répond pas]"));
}

// Each opening asks the source anew: once the first token has run out, the reopened connection
// signs in with a new one.
void TestSessionCompte::immediatJetonNeufAChaqueOuverture()
{
    const Compte compte = ecrireCompte(QStringLiteral("autorisation"), QStringLiteral("IMAP"));
    // Shorter than the renewal margin: every question buys a new token.
    m_autorisation->setDureeValidite(1);
    QStringList scripts;
    for (int rang : {1, 2}) {
        const auto [ouverture, etiquette] = connexion(QStringLiteral("IMAP"), QString(), jetonDonne(*m_autorisation, rang));
        scripts << debut(QStringLiteral("IMAP")) + ouverture + suite(QStringLiteral("IDLE"), etiquette)
                       + (rang == 1 ? QStringLiteral("S: * BYE coupure\n") : QString());
    }
    ServeurPop3Scripte serveur(scripts);
    serveur.setChiffrement(m_certificats.serveurLocal(), false);
    qint64 temps = 1000000;
    const auto surveillance = ouvrir(compte, serveur, temps);
    QTRY_COMPARE_WITH_TIMEOUT(surveillance->etat(), SurveillanceImmediate::Etat::Attente, 10000);
    temps += SurveillanceImmediate::AttentesMs[0];
    surveillance->echeance();
    QTRY_COMPARE_WITH_TIMEOUT(surveillance->etat(), SurveillanceImmediate::Etat::Connectee, 10000);
    QCOMPARE(serveur.ecart(), QString());
    QCOMPARE(m_autorisation->nombreDemandes(QStringLiteral("refresh_token")), 2);
}

// A token the server refuses is renewed once, and the connection opens with the new one.
void TestSessionCompte::immediatJetonRefuseRenouveleUneFois()
{
    const Compte compte = ecrireCompte(QStringLiteral("autorisation"), QStringLiteral("IMAP"));
    const QString message = QString::fromLatin1(
        messageSasl(MecanismeSasl::OAuthBearer, "trois", jetonDonne(*m_autorisation, 1), QStringLiteral("127.0.0.1"), 143));
    const QString refus = debut(QStringLiteral("IMAP"))
                          + QStringLiteral("C: a2 CAPABILITY\nS: * CAPABILITY IMAP4rev1 SASL-IR AUTH=OAUTHBEARER\n"
                                           "S: a2 OK\nC: a3 AUTHENTICATE OAUTHBEARER %1\n"
                                           "S: + eyJzdGF0dXMiOiI0MDEifQ==\nC: \nS: a3 NO [AUTHENTICATIONFAILED] non\n")
                                .arg(message);
    const auto [ouverture, etiquette] = connexion(QStringLiteral("IMAP"), QString(), jetonDonne(*m_autorisation, 2));
    ServeurPop3Scripte serveur({refus, debut(QStringLiteral("IMAP")) + ouverture + suite(QStringLiteral("IDLE"), etiquette)});
    serveur.setChiffrement(m_certificats.serveurLocal(), false);
    qint64 temps = 1000000;
    const auto surveillance = ouvrir(compte, serveur, temps);
    QTRY_COMPARE_WITH_TIMEOUT(surveillance->etat(), SurveillanceImmediate::Etat::Connectee, 10000);
    QCOMPARE(serveur.ecart(), QString());
    QCOMPARE(m_autorisation->nombreDemandes(QStringLiteral("refresh_token")), 2);
}

// A revoked approval: the line says to reconnect the account, and nothing is tried again, neither
// after the waits nor after a wake-up, until a periodic check signs it in again.
void TestSessionCompte::immediatApprobationPerdue()
{
    const Compte compte = ecrireCompte(QStringLiteral("autorisation"), QStringLiteral("IMAP"));
    m_autorisation->revoquerJetonsRafraichissement();
    ServeurPop3Scripte serveur({QString()});
    qint64 temps = 1000000;
    const auto surveillance = ouvrir(compte, serveur, temps);
    QTRY_COMPARE_WITH_TIMEOUT(surveillance->etat(), SurveillanceImmediate::Etat::ApprobationPerdue, 10000);
    QCOMPARE(surveillance->TexteResultat(), QStringLiteral(" [ERREUR: autorisation expirée, reconnectez le compte]"));
    const int demandes = m_autorisation->nombreDemandes(QStringLiteral("refresh_token"));
    temps += 24 * 3600 * 1000;
    surveillance->echeance();
    surveillance->ouvrir();
    QCOMPARE(m_autorisation->nombreDemandes(QStringLiteral("refresh_token")), demandes);
    QCOMPARE(serveur.nombreConnexions(), 0);

    QSignalSpy resultats(surveillance.get(), &SurveillanceImmediate::resultatChange);
    surveillance->reprendre();
    QVERIFY(resultats.wait(10000));
    QCOMPARE(m_autorisation->nombreDemandes(QStringLiteral("refresh_token")), demandes + 1);
}

VIGIPOST_TEST_DANS_LA_SESSION_TROUSSEAU(TestSessionCompte)
#include "tst_sessioncompte.moc"
