#include "tests/support/ContexteOptions.h"

#include "auth/AutorisationAppareil.h"
#include "auth/JetonsOAuth2.h"
#include "check/Planificateur.h"
#include "discover/Fournisseurs.h"
#include "store/CleTrousseau.h"
#include "store/ConnexionCompte.h"
#include "tests/support/DovecotTest.h"
#include "tests/support/ServeurAutorisationTest.h"
#include "ui/options/DialogueAutorisation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QSslCertificate>
#include <QtTest>

using namespace Options;

namespace {

const QString Refresh = QStringLiteral("refresh_token");
const QString Reponse = QStringLiteral("Le compte <Essai> répond : 2 messages non lus.");

// The account Essai of user "trois" on `serveur` (the suite's Dovecot), signing in by
// authorization at the provider "essai", which trusts the certificate of fingerprint `empreinte`;
// `jeton` is its refresh token in the file, when there is one there.
QByteArray compteEssai(quint16 port, const QString &empreinte, const QString &jeton,
                       const QString &serveur = QStringLiteral("127.0.0.1"))
{
    return enCrLf(QStringLiteral("[Essai]\nserveur=%4\nutilisateur=trois\npasse=\nurl=\nverification=OUI\n"
                                 "securite=SSL\nport=%1\nempreinte=%2\nprotocole=IMAP\nauthentification=OAUTH2\n"
                                 "fournisseur=essai\njeton=%3\n")
                      .arg(port)
                      .arg(empreinte, jeton, serveur)
                      .toLatin1());
}

// The providers file that names "essai" and its authorization settings, the test server's.
QByteArray fichierFournisseurs(const ServeurAutorisationTest &serveur)
{
    const QJsonObject essai{{QStringLiteral("id"), QStringLiteral("essai")},
                            {QStringLiteral("nom"), QStringLiteral("Essai")},
                            {QStringLiteral("domaines"), QJsonArray{QStringLiteral("essai.exemple")}},
                            {QStringLiteral("oauth2_seulement"), true},
                            {QStringLiteral("imap"), QJsonObject{{QStringLiteral("serveur"), QStringLiteral("127.0.0.1")},
                                                                 {QStringLiteral("port"), 993},
                                                                 {QStringLiteral("securite"), QStringLiteral("SSL")},
                                                                 {QStringLiteral("utilisateur"), QStringLiteral("%EMAILLOCALPART%")}}},
                            {QStringLiteral("oauth2"), QJsonDocument::fromJson(serveur.objetFournisseur()).object()}};
    return QJsonDocument(QJsonObject{{QStringLiteral("fournisseurs"), QJsonArray{essai}}}).toJson();
}

}

// "Tester" on the accounts page for an account that signs in by authorization, against the
// suite's Dovecot checking each token through the test authorization server: before any
// approval, right after one that is not saved yet, and for a saved account; the provider rotates
// its refresh tokens, and the one kept must be the one that still works.
class TestTesterAutorisation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void avantApprobation();
    void approbationTesteePuisEnregistree_data();
    void approbationTesteePuisEnregistree();
    void compteEnregistre_data();
    void compteEnregistre();
    void certificatNonConfirme();
    void serveurEtranger();
    void autreServeurRetireLApprobation();
    void autreServeurEnregistreSansApprobation_data();
    void autreServeurEnregistreSansApprobation();

private:
    // The account Essai on the suite's Dovecot, whose certificate the account file trusts.
    QByteArray compteDovecot(const QString &jeton) const;
    // The options window over `comptes`, with the program's token memory reading the providers
    // file of the window's folder, the keyring or the file keeping the tokens.
    std::unique_ptr<Contexte> ouvrir(const QByteArray &comptes, bool trousseau);
    // Presses Tester: the last message, once the test has ended.
    QString tester(Contexte &ctx);
    // Approves Vigipost from the page by the device grant, as user "trois".
    bool approuver(PageComptes &page);

    ServeurAutorisationTest m_autorisation;
    DovecotTest m_dovecot;
    std::unique_ptr<JetonsOAuth2> m_jetons;
    // Dovecot's certificate, of an authority that is not the system's.
    QString m_empreinte;
};

void TestTesterAutorisation::initTestCase()
{
    m_dovecot.introspection = m_autorisation.adresse(QStringLiteral("/introspection"));
    QString sortie;
    const int code = m_dovecot.demarrer(sortie);
    if (code == 77)
        QSKIP(qPrintable(sortie.trimmed()));
    QVERIFY2(code == 0, qPrintable(sortie));
    const QSslCertificate certificat =
        QSslCertificate::fromPath(m_dovecot.chemin(QStringLiteral("tls/local.pem"))).value(0);
    QVERIFY(!certificat.isNull());
    m_empreinte = ConnexionCompte::texteEmpreinte(certificat.digest(QCryptographicHash::Sha256));
}

QByteArray TestTesterAutorisation::compteDovecot(const QString &jeton) const
{
    return compteEssai(m_dovecot.portImaps, m_empreinte, jeton);
}

void TestTesterAutorisation::cleanupTestCase()
{
    const QString echec = m_dovecot.arreter();
    QVERIFY2(echec.isEmpty(), qPrintable(echec));
}

void TestTesterAutorisation::init()
{
    // Every renewal rotates the refresh token, and an access token serves one sign-in only.
    m_autorisation.setRotation(true);
    m_autorisation.setDureeValidite(0);
}

std::unique_ptr<Contexte> TestTesterAutorisation::ouvrir(const QByteArray &comptes, bool trousseau)
{
    QMap<QString, QString> reglages = reglagesPremierDemarrage();
    reglages.insert(QStringLiteral("trousseau"), trousseau ? QStringLiteral("1") : QStringLiteral("0"));
    auto ctx = std::make_unique<Contexte>(comptes, reglages);
    const QString fichier = ctx->env.dossiers.fournisseursLivres();
    QFile sortie(fichier);
    if (!sortie.open(QIODevice::WriteOnly) || sortie.write(fichierFournisseurs(m_autorisation)) < 0)
        return nullptr;
    sortie.close();
    m_jetons = std::make_unique<JetonsOAuth2>(ctx->env.comptes, Fournisseurs::autorisations(ctx->env.dossiers));
    ctx->services.setJetons(m_jetons.get());
    // Made again over the services that now hold the tokens, as the program makes it.
    ctx->fenetre = std::make_unique<frmMail>(ctx->services);
    ctx->fenetre->findChild<QTimer *>(QStringLiteral("Timer1"))->stop();
    if (!ctx->ouvrir())
        return nullptr;
    ctx->comptes().selectionner(ctx->comptes().nomsComptes().indexOf(QStringLiteral("Essai")));
    return ctx;
}

QString TestTesterAutorisation::tester(Contexte &ctx)
{
    const qsizetype avant = ctx.env.dialogues.messages.size();
    QTest::mouseClick(ctx.comptes().cmdTester, Qt::LeftButton);
    if (!QTest::qWaitFor([&ctx, avant] { return ctx.env.dialogues.messages.size() > avant
                                                 && ctx.comptes().cmdTester->isEnabled(); },
                         20000))
        return QStringLiteral("(pas de fin)");
    return ctx.env.dialogues.dernierTexte();
}

bool TestTesterAutorisation::approuver(PageComptes &page)
{
    QTest::mouseClick(page.cmdConnecter, Qt::LeftButton);
    QPointer<DialogueAutorisation> dialogue = page.findChild<DialogueAutorisation *>();
    if (!dialogue || !dialogue->appareil
        || !QTest::qWaitFor([&dialogue] { return !dialogue->txtCode->text().isEmpty(); }, 10000))
        return false;
    m_autorisation.approuverAppareil(m_autorisation.dernierCodeUtilisateur(), QStringLiteral("trois"));
    dialogue->appareil->interroger();
    return QTest::qWaitFor([&dialogue] { return dialogue.isNull(); }, 10000);
}

// An account that was never approved is not tested: the page says how to approve it, and no
// request leaves for the provider or the server.
void TestTesterAutorisation::avantApprobation()
{
    const auto ctx = ouvrir(compteDovecot(QString()), false);
    QVERIFY(ctx);
    const qsizetype requetes = m_autorisation.requetes().size();
    QVERIFY(ctx->comptes().cmdTester->isEnabled());
    QTest::mouseClick(ctx->comptes().cmdTester, Qt::LeftButton);
    QCOMPARE(ctx->env.dialogues.dernierTexte(),
             QStringLiteral("Le compte <Essai> n'est pas encore connecté : appuyez sur « Se connecter… » pour "
                            "autoriser Vigipost chez Essai, puis testez-le."));
    QCOMPARE(ctx->env.dialogues.messages.last().icone, Dialogues::Icone::Avertissement);
    QVERIFY(ctx->comptes().cmdTester->isEnabled());
    QCOMPARE(m_autorisation.requetes().size(), requetes);
}

// Approved, tested before it is saved (the provider rotates the refresh token during the test),
// then saved: what is kept is the token that still works, where the user keeps his secrets.
void TestTesterAutorisation::approbationTesteePuisEnregistree_data()
{
    QTest::addColumn<bool>("trousseau");
    QTest::newRow("fichier") << false;
    QTest::newRow("trousseau") << true;
}

void TestTesterAutorisation::approbationTesteePuisEnregistree()
{
    QFETCH(bool, trousseau);
    const auto ctx = ouvrir(compteDovecot(QString()), trousseau);
    QVERIFY(ctx);
    PageComptes &page = ctx->comptes();
    QVERIFY(approuver(page));
    const QString approuve = m_autorisation.dernierJetonRafraichissement();
    const int renouvellements = m_autorisation.nombreDemandes(Refresh);
    QCOMPARE(tester(*ctx), Reponse);
    QCOMPARE(m_autorisation.nombreDemandes(Refresh), renouvellements + 1);
    QVERIFY(!m_autorisation.jetonRafraichissementValide(approuve));
    // The test itself keeps no token.
    QCOMPARE(ctx->env.comptes.LireIni(QStringLiteral("Essai"), CleCompte::Jeton), QString());
    QVERIFY(ctx->env.trousseau.entrees.isEmpty());

    QTest::mouseClick(page.cmdComptes[PageComptes::Modifier], Qt::LeftButton);
    QTRY_COMPARE(ctx->env.dialogues.dernierTexte(), QStringLiteral("Le compte <Essai> a été modifié."));
    const Compte essai = ctx->env.comptes.compte(QStringLiteral("Essai"));
    const auto garde = [&] {
        return trousseau ? ctx->env.trousseau.entrees.value(CleJetonTrousseau(essai)) : essai.jeton;
    };
    QTRY_VERIFY(m_autorisation.jetonRafraichissementValide(garde()));
    QCOMPARE(essai.jeton.isEmpty(), trousseau);

    // The next test, like the next check, goes on with what was kept.
    QCOMPARE(tester(*ctx), Reponse);
}

// A saved account is tested with its own refresh token; a rotation replaces the kept one at once.
void TestTesterAutorisation::compteEnregistre_data()
{
    QTest::addColumn<bool>("trousseau");
    QTest::newRow("fichier") << false;
    QTest::newRow("trousseau") << true;
}

void TestTesterAutorisation::compteEnregistre()
{
    QFETCH(bool, trousseau);
    const QString jeton = m_autorisation.creerJetonRafraichissement(QStringLiteral("trois"));
    const auto ctx = ouvrir(compteDovecot(trousseau ? QString() : jeton), trousseau);
    QVERIFY(ctx);
    const QString cle = CleJetonTrousseau(ctx->env.comptes.compte(QStringLiteral("Essai")));
    if (trousseau)
        ctx->env.trousseau.entrees.insert(cle, jeton);
    QCOMPARE(tester(*ctx), Reponse);
    const auto garde = [&] {
        return trousseau ? ctx->env.trousseau.entrees.value(cle)
                         : ctx->env.comptes.LireIni(QStringLiteral("Essai"), CleCompte::Jeton);
    };
    QTRY_VERIFY(garde() != jeton);
    QVERIFY(m_autorisation.jetonRafraichissementValide(garde()));
    QVERIFY(!m_autorisation.jetonRafraichissementValide(jeton));
    QCOMPARE(tester(*ctx), Reponse);

    // The notification window's checks share the page's tokens: they go on with the rotated one.
    Planificateur &planificateur = ctx->fenetre->planificateur();
    QSignalSpy lignes(&planificateur, &Planificateur::ligneAjoutee);
    QSignalSpy fin(&planificateur, &Planificateur::decisionTerminee);
    planificateur.verifierMaintenant();
    QVERIFY(fin.wait(20000));
    QCOMPARE(lignes.size(), 1);
    QCOMPARE(lignes.constFirst().constFirst().toString(), QStringLiteral("Essai [2 messages non lus]"));
    QVERIFY(m_autorisation.jetonRafraichissementValide(garde()));
}

// A certificate that neither the system nor the account file trusts: the provider's token is
// never sent on the user's word about it, so the test reports the refusal and asks nothing.
void TestTesterAutorisation::certificatNonConfirme()
{
    const QString jeton = m_autorisation.creerJetonRafraichissement(QStringLiteral("trois"));
    const auto ctx = ouvrir(compteEssai(m_dovecot.portImaps, QString(), jeton), false);
    QVERIFY(ctx);
    ctx->env.dialogues.reponses.enqueue(true);
    const qsizetype avant = ctx->env.dialogues.messages.size();
    QCOMPARE(tester(*ctx), QStringLiteral("Le compte <Essai> ne répond pas correctement :\r\nERREUR: certificat du "
                                          "serveur refusé"));
    QCOMPARE(ctx->env.dialogues.messages.size(), avant + 1);
    QCOMPARE(ctx->env.dialogues.messages.last().icone, Dialogues::Icone::Avertissement);
    QCOMPARE(ctx->env.comptes.LireIni(QStringLiteral("Essai"), CleCompte::Empreinte), QString());
}

// A saved account whose server is not one of its provider's: the test says so, and nothing is
// asked of the provider, let alone sent to that server.
void TestTesterAutorisation::serveurEtranger()
{
    const QString jeton = m_autorisation.creerJetonRafraichissement(QStringLiteral("trois"));
    const auto ctx = ouvrir(compteEssai(m_dovecot.portImaps, m_empreinte, jeton, QStringLiteral("localhost")), false);
    QVERIFY(ctx);
    const qsizetype requetes = m_autorisation.requetes().size();
    QCOMPARE(tester(*ctx), QStringLiteral("Le compte <Essai> ne répond pas correctement :\r\nERREUR: le serveur "
                                          "localhost n'est pas celui de Essai"));
    QCOMPARE(m_autorisation.requetes().size(), requetes);
    QVERIFY(m_autorisation.jetonRafraichissementValide(jeton));
    QCOMPARE(ctx->comptes().lblAutorisation->text(),
             QStringLiteral("Ce serveur n'est pas celui de Essai : l'autorisation ne lui est jamais envoyée."));
}

// Another server in the box drops the approval just given, as it empties a saved password: back
// on the provider's server, the account must be approved again before it is tested.
void TestTesterAutorisation::autreServeurRetireLApprobation()
{
    const auto ctx = ouvrir(compteDovecot(QString()), false);
    QVERIFY(ctx);
    PageComptes &page = ctx->comptes();
    QVERIFY(approuver(page));
    QCOMPARE(page.lblAutorisation->text(),
             QStringLiteral("Vigipost est autorisé chez Essai : enregistrez le compte (Ajouter ou Modifier)."));
    QLineEdit *serveur = page.txtComptes[PageComptes::Serveur];
    saisir(serveur, QStringLiteral("localhost"));
    QCOMPARE(page.lblAutorisation->text(),
             QStringLiteral("Ce serveur n'est pas celui de Essai : l'autorisation ne lui est jamais envoyée."));
    saisir(serveur, QStringLiteral("127.0.0.1"));
    QCOMPARE(page.lblAutorisation->text(), QStringLiteral("Connexion par autorisation chez Essai."));
    const qsizetype requetes = m_autorisation.requetes().size();
    QTest::mouseClick(page.cmdTester, Qt::LeftButton);
    QCOMPARE(ctx->env.dialogues.dernierTexte(),
             QStringLiteral("Le compte <Essai> n'est pas encore connecté : appuyez sur « Se connecter… » pour "
                            "autoriser Vigipost chez Essai, puis testez-le."));
    QCOMPARE(m_autorisation.requetes().size(), requetes);
}

// A saved account moved to a server that is not the provider's keeps no approval: its refresh token
// leaves the file or the keyring, instead of following the account to its new server.
void TestTesterAutorisation::autreServeurEnregistreSansApprobation_data()
{
    QTest::addColumn<bool>("trousseau");
    QTest::newRow("fichier") << false;
    QTest::newRow("trousseau") << true;
}

void TestTesterAutorisation::autreServeurEnregistreSansApprobation()
{
    QFETCH(bool, trousseau);
    const QString jeton = m_autorisation.creerJetonRafraichissement(QStringLiteral("trois"));
    const auto ctx = ouvrir(compteDovecot(trousseau ? QString() : jeton), trousseau);
    QVERIFY(ctx);
    if (trousseau)
        ctx->env.trousseau.entrees.insert(CleJetonTrousseau(ctx->env.comptes.compte(QStringLiteral("Essai"))), jeton);
    PageComptes &page = ctx->comptes();
    saisir(page.txtComptes[PageComptes::Serveur], QStringLiteral("localhost"));
    QTest::mouseClick(page.cmdComptes[PageComptes::Modifier], Qt::LeftButton);
    QTRY_COMPARE(ctx->env.dialogues.dernierTexte(), QStringLiteral("Le compte <Essai> a été modifié."));
    const Compte essai = ctx->env.comptes.compte(QStringLiteral("Essai"));
    QCOMPARE(QStringList({essai.serveur, essai.authentification, essai.fournisseur, essai.jeton}),
             QStringList({"localhost", "OAUTH2", "essai", ""}));
    QTRY_VERIFY(ctx->env.trousseau.entrees.isEmpty());
    QCOMPARE(page.lblAutorisation->text(),
             QStringLiteral("Ce serveur n'est pas celui de Essai : l'autorisation ne lui est jamais envoyée."));
}

QTEST_MAIN(TestTesterAutorisation)
#include "tst_testerautorisation.moc"
