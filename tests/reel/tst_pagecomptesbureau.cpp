#include "tests/support/ContexteOptions.h"

#include "store/CleTrousseau.h"
#include "store/ConnexionCompte.h"
#include "tests/support/DovecotTest.h"
#include "tests/support/ServiceBureauTest.h"
#include "tests/support/SessionTrousseau.h"
#include "ui/options/ChoixCompteBureau.h"
#include "ui/options/frmComptesBureau.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QSslCertificate>
#include <QtTest>

using namespace Options;

// The accounts page's "Comptes du bureau…" against a fake desktop service on a private bus: the
// list, the choice that fills the page, the accounts refused, adding one and testing it against a
// private Dovecot, and a service that is not there.
class TestPageComptesBureau : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void serviceAbsent();
    void listeEtChoix();
    void ajouterPuisTester();
    void comptesRefuses_data();
    void comptesRefuses();
    void autreServeurQuitteLeCompteDuBureau();
    void compteDuBureauEnClairRefuse();
    void compteDuBureauRemplaceParUnCompteAPasse();
    void compteDuTrousseauDevenuCompteDuBureau();
    void compteAutoriseDevenuCompteDuBureau();
    void fermerPendantLaListe();

private:
    // Opens the list from the page's button: the list window, once it shows.
    frmComptesBureau *ouvrirListe(PageComptes &page);
    // Picks the line of the list and closes it.
    void choisir(PageComptes &page, int ligne);

    DovecotTest m_dovecot;
    std::unique_ptr<ServiceBureauTest> m_service;
};

namespace {

const QString Imap = QStringLiteral("account_1700000000_1");
const QString Google = QStringLiteral("account_1700000000_2");
const QString Passe = QStringLiteral("passe-trois");
const QString Jeton = QStringLiteral("ya29.jeton-de-la-page");

// The box's text, or the chosen item of a drop-down.
QStringList connexion(const PageComptes &page)
{
    return {page.cboProtocole->currentText(), page.txtComptes[PageComptes::Serveur]->text(),
            page.cboSecurite->currentText(), page.txtPort->text(), page.txtComptes[PageComptes::Utilisateur]->text()};
}

void cliquer(QPushButton *bouton)
{
    QVERIFY(bouton->isEnabled());
    QTest::mouseClick(bouton, Qt::LeftButton);
}

}

void TestPageComptesBureau::initTestCase()
{
    QString sortie;
    const int code = ServiceBureauTest::preparer(m_dovecot, sortie);
    if (code == 77)
        QSKIP(qPrintable(sortie.trimmed()));
    QVERIFY2(code == 0, qPrintable(sortie));
}

void TestPageComptesBureau::cleanupTestCase()
{
    const QString echec = m_dovecot.arreter();
    QVERIFY2(echec.isEmpty(), qPrintable(echec));
}

void TestPageComptesBureau::init()
{
    m_service = std::make_unique<ServiceBureauTest>();
    QString sortie;
    QVERIFY2(m_service->demarrer(sortie), qPrintable(sortie));
    QVERIFY(!m_service->ajouterCompteTrois(Imap).isEmpty());
    QVERIFY(!m_service->ajouterCompte(Google, QStringLiteral("Google"), QStringLiteral("jean.dupont@gmail.com"),
                                      QStringLiteral("jean.dupont@gmail.com"), true, false, QStringLiteral("oauth2"),
                                      Jeton, QStringLiteral("imap.gmail.com"))
                 .isEmpty());
}

void TestPageComptesBureau::cleanup()
{
    m_service.reset();
}

frmComptesBureau *TestPageComptesBureau::ouvrirListe(PageComptes &page)
{
    QPushButton *bouton = page.choixCompteBureau->cmdComptesBureau;
    [&] { QTRY_VERIFY(bouton->isEnabled()); }();
    QTest::mouseClick(bouton, Qt::LeftButton);
    frmComptesBureau *liste = nullptr;
    [&] { QTRY_VERIFY((liste = page.findChild<frmComptesBureau *>()) && liste->isVisible()); }();
    return liste;
}

void TestPageComptesBureau::choisir(PageComptes &page, int ligne)
{
    frmComptesBureau *liste = ouvrirListe(page);
    QVERIFY(liste);
    liste->lstComptesBureau->setCurrentRow(ligne);
    cliquer(liste->cmdChoisir);
    QTRY_VERIFY(!page.findChild<frmComptesBureau *>());
}

// No service on the bus: the button stays disabled and says why.
void TestPageComptesBureau::serviceAbsent()
{
    m_service->arreter();
    Contexte ctx;
    QVERIFY(ctx.ouvrir());
    QPushButton *bouton = ctx.comptes().choixCompteBureau->cmdComptesBureau;
    QTRY_COMPARE(bouton->toolTip(), ChoixCompteBureau::InfobulleIndisponible);
    QVERIFY(!bouton->isEnabled());
}

void TestPageComptesBureau::listeEtChoix()
{
    Contexte ctx;
    QVERIFY(ctx.ouvrir());
    PageComptes &page = ctx.comptes();
    QPushButton *bouton = page.choixCompteBureau->cmdComptesBureau;
    QCOMPARE(bouton->text(), QStringLiteral("Comptes du &bureau…"));
    QTRY_VERIFY(bouton->isEnabled());
    QCOMPARE(bouton->toolTip(), ChoixCompteBureau::InfobulleDisponible);

    frmComptesBureau *liste = ouvrirListe(page);
    QVERIFY(liste);
    QCOMPARE(liste->windowTitle(), QStringLiteral("Comptes du bureau"));
    QStringList lignes;
    for (int ligne = 0; ligne < liste->lstComptesBureau->count(); ++ligne)
        lignes.append(liste->lstComptesBureau->item(ligne)->text());
    QCOMPARE(lignes, QStringList({"trois@exemple.fr (IMAP et SMTP)", "jean.dupont@gmail.com (Google)"}));
    // Cancelled: nothing changes.
    const QStringList avant = connexion(page);
    cliquer(liste->cmdAnnuler);
    QTRY_VERIFY(!page.findChild<frmComptesBureau *>());
    QCOMPARE(connexion(page), avant);

    page.selectionner(-1);
    choisir(page, 1);
    QCOMPARE(connexion(page), QStringList({"IMAP", "imap.gmail.com", "SSL/TLS", "993", "jean.dupont@gmail.com"}));
    QCOMPARE(page.txtComptes[PageComptes::Nom]->text(), QStringLiteral("jean.dupont@gmail.com"));
    QCOMPARE(page.txtComptes[PageComptes::Passe]->text(), QString());
    QVERIFY(!page.txtComptes[PageComptes::Passe]->isEnabled());
    // Nothing to type: the account can be added and tested as it is.
    QVERIFY(page.cmdComptes[PageComptes::Ajouter]->isEnabled());
    QVERIFY(page.cmdTester->isEnabled());

    choisir(page, 0);
    QCOMPARE(connexion(page), QStringList({"IMAP", "127.0.0.1", "STARTTLS", "143", "trois"}));
    // A name typed or given before stays.
    QCOMPARE(page.txtComptes[PageComptes::Nom]->text(), QStringLiteral("jean.dupont@gmail.com"));
    QVERIFY(!page.txtComptes[PageComptes::Passe]->isEnabled());
}

// Picked, added without typing anything, then tested against the server: the file names the
// desktop's account and holds no password, and the test signs in with the one the service gives.
void TestPageComptesBureau::ajouterPuisTester()
{
    Contexte ctx;
    QVERIFY(ctx.ouvrir());
    PageComptes &page = ctx.comptes();
    page.selectionner(-1);
    choisir(page, 0);
    cliquer(page.cmdComptes[PageComptes::Ajouter]);
    QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <trois@exemple.fr> a été ajouté."));
    const Compte ajoute = ctx.env.comptes.compte(QStringLiteral("trois@exemple.fr"));
    QCOMPARE(QStringList({ajoute.serveur, ajoute.utilisateur, ajoute.passe, ajoute.securite, ajoute.protocole,
                          ajoute.authentification, ajoute.fournisseur, ajoute.verification}),
             QStringList({"127.0.0.1", "trois", "", "STARTTLS", "IMAP", "BUREAU", Imap, "OUI"}));
    QCOMPARE(page.lstComptes->currentItem()->text(), QStringLiteral("trois@exemple.fr"));
    // Shown again from the file: still the desktop's.
    QVERIFY(!page.txtComptes[PageComptes::Passe]->isEnabled());

    // Dovecot's authority is not the system's, and the desktop's secret is never sent on the
    // user's word about a certificate: the test says the certificate is refused, asking nothing.
    saisir(page.txtPort, QString::number(m_dovecot.portImap));
    ctx.env.dialogues.reponses.enqueue(true);
    int avant = int(ctx.env.dialogues.messages.size());
    cliquer(page.cmdTester);
    QTRY_VERIFY(page.cmdTester->isEnabled() && ctx.env.dialogues.messages.size() > avant);
    QCOMPARE(int(ctx.env.dialogues.messages.size()), avant + 1);
    QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <trois@exemple.fr> ne répond pas "
                                                              "correctement :\r\nERREUR: certificat du serveur refusé"));
    QCOMPARE(ctx.env.dialogues.messages.last().icone, Dialogues::Icone::Avertissement);
    QCOMPARE(ctx.env.comptes.LireIni(QStringLiteral("trois@exemple.fr"), CleCompte::Empreinte), QString());

    // A fingerprint that the account file holds counts, as for any account.
    const QSslCertificate certificat = QSslCertificate::fromPath(m_dovecot.chemin(QStringLiteral("tls/local.pem"))).value(0);
    QVERIFY(!certificat.isNull());
    QVERIFY(ctx.env.comptes.EcrireIni(QStringLiteral("trois@exemple.fr"), CleCompte::Empreinte,
                                      ConnexionCompte::texteEmpreinte(certificat.digest(QCryptographicHash::Sha256))));
    page.selectionner(page.lstComptes->currentRow());
    saisir(page.txtPort, QString::number(m_dovecot.portImap));
    avant = int(ctx.env.dialogues.messages.size());
    cliquer(page.cmdTester);
    QTRY_COMPARE(int(ctx.env.dialogues.messages.size()), avant + 1);
    QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <trois@exemple.fr> répond : 2 messages non lus."));
    QCOMPARE(m_service->nombreAppels(Imap, QStringLiteral("GetPassword")), 2);

    QCOMPARE(ServiceBureauTest::fichiersContenant(ctx.env.temporaire.path(), Passe), QStringList());
    QCOMPARE(ServiceBureauTest::fichiersContenant(qEnvironmentVariable("VIGIPOST_TROUSSEAU_DOSSIER"), Passe),
             QStringList());
}

void TestPageComptesBureau::comptesRefuses_data()
{
    QTest::addColumn<QString>("refus");
    QTest::addColumn<QString>("message");
    QTest::newRow("erreurs de certificat acceptées")
        << "certificat"
        << "Le compte du bureau <nu@exemple.fr> accepte le certificat de son serveur sans le vérifier.\r\n"
           "Vigipost vérifie toujours le certificat du serveur : ajoutez à nouveau ce compte, sans accepter "
           "d'erreur de certificat, dans les paramètres du bureau (Comptes en ligne), puis choisissez-le à nouveau.";
    QTest::newRow("en clair")
        << "clair"
        << "Le compte du bureau <nu@exemple.fr> se connecte à son serveur sans chiffrement.\r\n"
           "Vigipost n'envoie jamais ces identifiants en clair : choisissez SSL ou STARTTLS pour ce compte dans "
           "les paramètres du bureau (Comptes en ligne), puis choisissez-le à nouveau.";
}

void TestPageComptesBureau::comptesRefuses()
{
    QFETCH(QString, refus);
    QFETCH(QString, message);
    const QString nu = QStringLiteral("account_1700000000_3");
    const bool clair = refus == QLatin1String("clair");
    QVERIFY(!m_service->ajouterCompte(nu, QStringLiteral("IMAP et SMTP"), QStringLiteral("nu@exemple.fr"),
                                      QStringLiteral("nu"), false, !clair, QStringLiteral("passe"), Passe)
                 .isEmpty());
    if (!clair)
        QVERIFY(m_service->appeler(QStringLiteral("AccepterErreursCertificat"), nu));
    Contexte ctx;
    QVERIFY(ctx.ouvrir());
    PageComptes &page = ctx.comptes();
    const QStringList avant = connexion(page);
    const Ecrits ecrits = ctx.ecrits();
    choisir(page, 2);
    QCOMPARE(ctx.env.dialogues.dernierTexte(), message);
    QCOMPARE(ctx.env.dialogues.messages.last().icone, Dialogues::Icone::Avertissement);
    QCOMPARE(connexion(page), avant);
    QVERIFY(page.txtComptes[PageComptes::Passe]->isEnabled());
    VERIFIER_RIEN_ECRIT(ctx, ecrits);
}

// The desktop's credentials never go to a server it did not name: typing another server or user
// makes the account an ordinary one again, which needs its password.
void TestPageComptesBureau::autreServeurQuitteLeCompteDuBureau()
{
    Contexte ctx;
    QVERIFY(ctx.ouvrir());
    PageComptes &page = ctx.comptes();
    page.selectionner(-1);
    choisir(page, 0);
    saisir(page.txtComptes[PageComptes::Serveur], QStringLiteral("imap.ailleurs.fr"));
    QVERIFY(page.txtComptes[PageComptes::Passe]->isEnabled());
    QVERIFY(!page.cmdComptes[PageComptes::Ajouter]->isEnabled());
    QVERIFY(!page.cmdTester->isEnabled());

    choisir(page, 0);
    saisir(page.txtComptes[PageComptes::Utilisateur], QStringLiteral("quatre"));
    QVERIFY(page.txtComptes[PageComptes::Passe]->isEnabled());
    saisir(page.txtComptes[PageComptes::Passe], QStringLiteral("passe-quatre"));
    cliquer(page.cmdComptes[PageComptes::Ajouter]);
    const Compte ajoute = ctx.env.comptes.compte(QStringLiteral("trois@exemple.fr"));
    QCOMPARE(QStringList({ajoute.passe, ajoute.authentification, ajoute.fournisseur}),
             QStringList({"passe-quatre", "", ""}));
    QVERIFY(!ctx.env.lireComptes().contains("authentification"));
}

// A desktop account set to a clear connection is neither saved nor tested: no question about a
// password in clear (it has none, and would fail at every check), a message, and every box stays.
void TestPageComptesBureau::compteDuBureauEnClairRefuse()
{
    Contexte ctx;
    QVERIFY(ctx.ouvrir());
    PageComptes &page = ctx.comptes();
    page.selectionner(-1);
    choisir(page, 0);
    page.cboSecurite->setCurrentIndex(page.cboSecurite->findText(QStringLiteral("Aucune")));
    const QStringList saisie = connexion(page);
    const Ecrits ecrits = ctx.ecrits();
    for (QPushButton *bouton : {page.cmdComptes[PageComptes::Ajouter], page.cmdTester}) {
        ctx.env.dialogues.reponses.enqueue(true);
        const qsizetype avant = ctx.env.dialogues.messages.size();
        cliquer(bouton);
        QCOMPARE(ctx.env.dialogues.messages.size(), avant + 1);
        QCOMPARE(ctx.env.dialogues.dernierTexte(),
                 QStringLiteral("Un compte du bureau doit choisir SSL/TLS ou STARTTLS : ses identifiants ne "
                                "circulent jamais en clair."));
        ctx.env.dialogues.reponses.clear();
        QCOMPARE(connexion(page), saisie);
        QCOMPARE(page.txtComptes[PageComptes::Nom]->text(), QStringLiteral("trois@exemple.fr"));
        QVERIFY(!page.txtComptes[PageComptes::Passe]->isEnabled());
        QCOMPARE(ctx.focus(), page.cboSecurite);
        QCOMPARE(m_service->nombreAppels(Imap, QStringLiteral("GetPassword")), 0);
    }
    VERIFIER_RIEN_ECRIT(ctx, ecrits);
}

// A desktop account modified into a password account, or removed and added again under its name
// with a password, leaves none of the desktop's keys behind.
void TestPageComptesBureau::compteDuBureauRemplaceParUnCompteAPasse()
{
    Contexte ctx(comptesFixture() + enCrLf("[Bureau]\nserveur=127.0.0.1\nutilisateur=trois\npasse=\nurl=\n"
                                           "verification=OUI\nsecurite=STARTTLS\nport=143\nempreinte=\n"
                                           "protocole=IMAP\nauthentification=BUREAU\nfournisseur=" + Imap.toLatin1()
                                           + "\n"));
    QVERIFY(ctx.ouvrir());
    PageComptes &page = ctx.comptes();
    page.selectionner(3);
    QCOMPARE(page.txtComptes[PageComptes::Nom]->text(), QStringLiteral("Bureau"));
    QVERIFY(!page.txtComptes[PageComptes::Passe]->isEnabled());
    QVERIFY(page.cmdComptes[PageComptes::Modifier]->isEnabled());

    saisir(page.txtComptes[PageComptes::Serveur], QStringLiteral("imap.exemple.fr"));
    saisir(page.txtComptes[PageComptes::Passe], QStringLiteral("nouveau"));
    cliquer(page.cmdComptes[PageComptes::Modifier]);
    QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <Bureau> a été modifié."));
    Compte lu = ctx.env.comptes.compte(QStringLiteral("Bureau"));
    QCOMPARE(QStringList({lu.serveur, lu.passe, lu.authentification, lu.fournisseur}),
             QStringList({"imap.exemple.fr", "nouveau", "PASSE", ""}));

    // Made a desktop account again, removed, then added under its name with a password.
    choisir(page, 0);
    cliquer(page.cmdComptes[PageComptes::Modifier]);
    QCOMPARE(ctx.env.comptes.compte(QStringLiteral("Bureau")).authentification, QStringLiteral("BUREAU"));
    ctx.env.dialogues.reponses.enqueue(true);
    cliquer(page.cmdComptes[PageComptes::Supprimer]);
    page.selectionner(-1);
    saisir(page.txtComptes[PageComptes::Nom], QStringLiteral("Bureau"));
    saisir(page.txtComptes[PageComptes::Serveur], QStringLiteral("imap.exemple.fr"));
    saisir(page.txtComptes[PageComptes::Utilisateur], QStringLiteral("jean"));
    saisir(page.txtComptes[PageComptes::Passe], QStringLiteral("secret"));
    cliquer(page.cmdComptes[PageComptes::Ajouter]);
    QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <Bureau> a été ajouté."));
    lu = ctx.env.comptes.compte(QStringLiteral("Bureau"));
    QCOMPARE(QStringList({lu.passe, lu.authentification, lu.fournisseur}), QStringList({"secret", "PASSE", ""}));
}

// A password kept in the keyring for an account that becomes the desktop's leaves the keyring: the
// account has no password of its own any more.
void TestPageComptesBureau::compteDuTrousseauDevenuCompteDuBureau()
{
    QMap<QString, QString> reglages = reglagesPremierDemarrage();
    reglages.insert(QStringLiteral("trousseau"), QStringLiteral("1"));
    Contexte ctx(enCrLf(";Vigipost\n\n[Trois]\nserveur=127.0.0.1\nutilisateur=trois\npasse=\nurl=\nverification=OUI\n"
                        "securite=STARTTLS\nport=143\nempreinte=\nprotocole=IMAP\n"),
                 reglages);
    const Compte avant = ctx.env.comptes.compte(QStringLiteral("Trois"));
    ctx.env.trousseau.entrees.insert(CleTrousseau(avant), Passe);
    QVERIFY(ctx.ouvrir());
    PageComptes &page = ctx.comptes();
    QTRY_COMPARE(page.txtComptes[PageComptes::Passe]->text(), Passe);
    // The same server and user: the keyring's key would not change.
    choisir(page, 0);
    QCOMPARE(page.txtComptes[PageComptes::Passe]->text(), QString());
    cliquer(page.cmdComptes[PageComptes::Modifier]);
    QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <Trois> a été modifié."));
    QCOMPARE(ctx.env.comptes.compte(QStringLiteral("Trois")).authentification, QStringLiteral("BUREAU"));
    QTRY_VERIFY(ctx.env.trousseau.entrees.isEmpty());
}

// An account signed in by authorization that becomes the desktop's leaves the authorization: no
// approval line, no "Se connecter…", and its refresh token leaves the file.
void TestPageComptesBureau::compteAutoriseDevenuCompteDuBureau()
{
    Contexte ctx(enCrLf(";Vigipost\n\n[Trois]\nserveur=127.0.0.1\nutilisateur=trois\npasse=\nurl=\nverification=OUI\n"
                        "securite=STARTTLS\nport=143\nempreinte=\nprotocole=IMAP\nauthentification=OAUTH2\n"
                        "fournisseur=essai\njeton=jeton-secret\n"));
    QVERIFY(ctx.ouvrir());
    PageComptes &page = ctx.comptes();
    QVERIFY(!page.lblAutorisation->text().isEmpty());
    choisir(page, 0);
    QVERIFY(page.lblAutorisation->text().isEmpty());
    QVERIFY(!page.cmdConnecter->isEnabled());
    QVERIFY(!page.txtComptes[PageComptes::Passe]->isEnabled());
    cliquer(page.cmdComptes[PageComptes::Modifier]);
    QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <Trois> a été modifié."));
    const Compte lu = ctx.env.comptes.compte(QStringLiteral("Trois"));
    QCOMPARE(QStringList({lu.authentification, lu.fournisseur, lu.jeton}), QStringList({"BUREAU", Imap, ""}));
    // Shown again from the file, it is the desktop's account.
    QVERIFY(page.lblAutorisation->text().isEmpty());
    QVERIFY(!page.txtComptes[PageComptes::Passe]->isEnabled());
}

// A service that never answers: the pointer says the list is awaited, and closing the window
// gives the pointer back.
void TestPageComptesBureau::fermerPendantLaListe()
{
    m_service->arreter();
    ServiceBureauMuet service;
    QVERIFY(service.pret());
    Contexte ctx;
    QVERIFY(ctx.ouvrir());
    QPushButton *bouton = ctx.comptes().choixCompteBureau->cmdComptesBureau;
    QTRY_VERIFY(bouton->isEnabled());
    QTest::mouseClick(bouton, Qt::LeftButton);
    QTRY_COMPARE(service.appels(), 1);
    QVERIFY(QApplication::overrideCursor());
    QVERIFY(!bouton->isEnabled());
    ctx.options.reset();
    QCOMPARE(QApplication::overrideCursor(), nullptr);
}

VIGIPOST_TEST_DANS_LA_SESSION(TestPageComptesBureau, QApplication)
#include "tst_pagecomptesbureau.moc"
