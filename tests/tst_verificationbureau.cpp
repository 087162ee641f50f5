#include "check/DialogueCompte.h"
#include "store/FichierComptes.h"
#include "tests/support/CycleUnique.h"
#include "tests/support/DovecotTest.h"
#include "tests/support/EnvironnementTest.h"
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
    void pannes_data();
    void pannes();
    void serviceMuet();

private:
    // The account file: Perso is the desktop's IMAP password account, over STARTTLS.
    QByteArray comptes(const QByteArray &securite = "STARTTLS") const;
    CycleUnique verifier(EnvironnementTest &env);

    DovecotTest m_dovecot;
    std::unique_ptr<ServiceBureauTest> m_service;
};

namespace {

const QString Perso = QStringLiteral("account_1700000000_1");
const QString Passe = QStringLiteral("passe-trois");

}

void TestVerificationBureau::initTestCase()
{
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
    DialogueCompte dialogue;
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
