#include "auth/DemandeJeton.h"
#include "check/DialogueCompte.h"
#include "store/FichierComptes.h"
#include "tests/support/CycleUnique.h"
#include "tests/support/DovecotTest.h"
#include "tests/support/EnvironnementTest.h"
#include "tests/support/ServeurAutorisationTest.h"
#include "tests/support/ServiceBureauTest.h"
#include "tests/support/SessionTrousseau.h"

#include <QSignalSpy>
#include <QtTest>

// Check cycles of accounts kept by the desktop's online accounts (a fake service on a private
// bus) against a real server (a private Dovecot): the credentials asked for at each cycle, the
// service's refusals, and nothing of them left in any file.
class TestVerificationBureau : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void verification();
    void verificationParJeton();
    void pannes_data();
    void pannes();
    void serviceMuet();

private:
    // The account file: Perso is the desktop's IMAP password account, over STARTTLS.
    QByteArray comptes(const QByteArray &securite = "STARTTLS") const;
    CycleUnique verifier(EnvironnementTest &env);

    // Validates the tokens for the Dovecot.
    ServeurAutorisationTest m_autorisation;
    DovecotTest m_dovecot;
    std::unique_ptr<ServiceBureauTest> m_service;
};

namespace {

const QString Perso = QStringLiteral("account_1700000000_1");
const QString Passe = QStringLiteral("passe-trois");

}

void TestVerificationBureau::initTestCase()
{
    m_dovecot.introspection = m_autorisation.adresse(QStringLiteral("/introspection"));
    QString sortie;
    const int code = ServiceBureauTest::preparer(m_dovecot, sortie);
    if (code == 77)
        QSKIP(qPrintable(sortie.trimmed()));
    QVERIFY2(code == 0, qPrintable(sortie));
}

void TestVerificationBureau::cleanupTestCase()
{
    const QString echec = m_dovecot.arreter();
    QVERIFY2(echec.isEmpty(), qPrintable(echec));
}

void TestVerificationBureau::init()
{
    m_service = std::make_unique<ServiceBureauTest>();
    QString sortie;
    QVERIFY2(m_service->demarrer(sortie), qPrintable(sortie));
    QVERIFY(!m_service->ajouterCompteTrois(Perso).isEmpty());
}

void TestVerificationBureau::cleanup()
{
    m_service.reset();
}

QByteArray TestVerificationBureau::comptes(const QByteArray &securite) const
{
    return ";Vigipost\r\n\r\n[Perso]\r\nserveur=127.0.0.1\r\nutilisateur=trois\r\npasse=\r\nurl=\r\nverification=OUI\r\n"
           "securite=" + securite + "\r\nport=" + QByteArray::number(m_dovecot.portImap)
           + "\r\nempreinte=\r\nprotocole=IMAP\r\nauthentification=BUREAU\r\nfournisseur=" + Perso.toLatin1() + "\r\n";
}

CycleUnique TestVerificationBureau::verifier(EnvironnementTest &env)
{
    return verifierUneFois(env, env.trousseau,
                           QSslCertificate::fromPath(m_dovecot.chemin(QStringLiteral("tls/autorite.pem"))));
}

// Twice, each by a program just started: the service is asked at each cycle, and what it gave
// is nowhere afterwards, neither in the program's files nor in the session's.
void TestVerificationBureau::verification()
{
    EnvironnementTest env;
    env.ecrireComptes(comptes());
    const QByteArray avant = env.lireComptes();
    for (int cycle = 1; cycle <= 2; ++cycle) {
        QCOMPARE(verifier(env).lignes, QStringList({"Perso [2 messages non lus]"}));
        QCOMPARE(m_service->nombreAppels(Perso, QStringLiteral("EnsureCredentials")), cycle);
        QCOMPARE(m_service->nombreAppels(Perso, QStringLiteral("GetPassword")), cycle);
    }
    QCOMPARE(env.lireComptes(), avant);
    QCOMPARE(ServiceBureauTest::fichiersContenant(env.temporaire.path(), Passe), QStringList());
    QCOMPARE(ServiceBureauTest::fichiersContenant(qEnvironmentVariable("VIGIPOST_TROUSSEAU_DOSSIER"), Passe),
             QStringList());
}

// A Google-like account: the service hands out an access token, which signs in through SASL over
// TLS, and which is nowhere afterwards either.
void TestVerificationBureau::verificationParJeton()
{
    DemandeJeton demande;
    QSignalSpy repondu(&demande, &DemandeJeton::repondu);
    demande.envoyer(m_autorisation.adresse(QStringLiteral("/jeton")),
                    DemandeJeton::champsRafraichissement(m_autorisation.identifiantClient,
                                                         m_autorisation.creerJetonRafraichissement(QStringLiteral("trois"))));
    QVERIFY(repondu.wait());
    const QString jeton = repondu.first().first().value<ReponseJeton>().jetonAcces();
    QVERIFY(m_autorisation.jetonAccesValide(jeton));
    const QString google = QStringLiteral("account_1700000000_2");
    QVERIFY(!m_service->ajouterCompte(google, QStringLiteral("Google"), QStringLiteral("trois@exemple.fr"),
                                      QStringLiteral("trois"), true, false, QStringLiteral("oauth2"), jeton)
                 .isEmpty());

    EnvironnementTest env;
    env.ecrireComptes(";Vigipost\r\n\r\n[Google]\r\nserveur=127.0.0.1\r\nutilisateur=trois\r\npasse=\r\nurl=\r\n"
                      "verification=OUI\r\nsecurite=SSL\r\nport=" + QByteArray::number(m_dovecot.portImaps)
                      + "\r\nempreinte=\r\nprotocole=IMAP\r\nauthentification=BUREAU\r\nfournisseur="
                      + google.toLatin1() + "\r\n");
    QCOMPARE(verifier(env).lignes, QStringList({"Google [2 messages non lus]"}));
    QCOMPARE(m_service->nombreAppels(google, QStringLiteral("GetAccessToken")), 1);

    // Refused by the server (expired meanwhile): said once, not asked again in the same check.
    m_autorisation.expirerJetonsAcces();
    const QStringList refus = verifier(env).lignes;
    QCOMPARE(refus.size(), 1);
    QVERIFY2(refus.first().startsWith(QStringLiteral("Google [ERREUR: ")), qPrintable(refus.first()));
    QCOMPARE(m_service->nombreAppels(google, QStringLiteral("GetAccessToken")), 2);

    QCOMPARE(ServiceBureauTest::fichiersContenant(env.temporaire.path(), jeton), QStringList());
    QCOMPARE(ServiceBureauTest::fichiersContenant(qEnvironmentVariable("VIGIPOST_TROUSSEAU_DOSSIER"), jeton),
             QStringList());
}

void TestVerificationBureau::pannes_data()
{
    QTest::addColumn<QString>("panne");
    QTest::addColumn<QByteArray>("securite");
    QTest::addColumn<QString>("ligne");
    QTest::newRow("compte retiré") << "RetirerCompte" << QByteArray("STARTTLS")
                                   << "Perso [ERREUR: compte du bureau introuvable]";
    QTest::newRow("identifiants refusés") << "RefuserIdentifiants" << QByteArray("SSL")
                                          << "Perso [ERREUR: compte du bureau à reconnecter]";
    QTest::newRow("attention demandée") << "DemanderAttention" << QByteArray("STARTTLS")
                                        << "Perso [ERREUR: compte du bureau à reconnecter]";
    QTest::newRow("service arrêté") << "" << QByteArray("STARTTLS")
                                    << "Perso [ERREUR: comptes du bureau inaccessibles]";
    // The desktop's credentials never go in clear: the service is not even asked.
    QTest::newRow("en clair") << "aucune" << QByteArray("AUCUNE")
                              << "Perso [ERREUR: réglage de sécurité ou port incorrect]";
}

void TestVerificationBureau::pannes()
{
    QFETCH(QString, panne);
    QFETCH(QByteArray, securite);
    QFETCH(QString, ligne);
    if (panne.isEmpty())
        m_service->arreter();
    else if (panne != QLatin1String("aucune"))
        QVERIFY(m_service->appeler(panne, Perso));
    EnvironnementTest env;
    env.ecrireComptes(comptes(securite));
    QCOMPARE(verifier(env).lignes, QStringList({ligne}));
    if (panne == QLatin1String("aucune"))
        QCOMPARE(m_service->nombreAppels(Perso, QStringLiteral("EnsureCredentials")), 0);
}

// A service that never answers: the dialogue's limit covers the wait, and nothing is sent.
void TestVerificationBureau::serviceMuet()
{
    m_service->arreter();
    ServiceBureauMuet service;
    QVERIFY(service.pret());

    EnvironnementTest env;
    env.ecrireComptes(comptes());
    DialogueCompte dialogue(env.identifiants);
    dialogue.setDelaiMaximal(300);
    QSignalSpy fin(&dialogue, &DialogueCompte::termine);
    dialogue.demarrer(env.comptes.compte(QStringLiteral("Perso")));
    QVERIFY(fin.wait());
    QCOMPARE(dialogue.TexteResultat(), QStringLiteral(" [ERREUR: comptes du bureau inaccessibles]"));
    QVERIFY(!dialogue.compteLu());
    QCOMPARE(service.appels(), 1);
}

VIGIPOST_TEST_DANS_LA_SESSION_TROUSSEAU(TestVerificationBureau)
#include "tst_verificationbureau.moc"
