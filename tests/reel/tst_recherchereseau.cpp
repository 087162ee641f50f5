#include "discover/Fournisseurs.h"
#include "discover/RechercheReglages.h"
#include "discover/SourceNomsHabituels.h"
#include "tests/support/ContexteOptions.h"
#include "tests/support/DossierExecutionTest.h"
#include "tests/support/DovecotTest.h"
#include "tests/support/EspaceReseau.h"
#include "tests/support/ProgrammeEnLigne.h"
#include "ui/options/RechercheCompte.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <memory>

using namespace Options;

namespace {

using Protocole = ConnexionCompte::Protocole;
using Securite = ConnexionCompte::Securite;

// The records of the test domains.
const QString Zone = QStringLiteral(VIGIPOST_FIXTURES "/reseau/recherche.conf");
// Long enough for every source on loopback, within the search's own limit.
constexpr int AttenteMs = 14000;

// A provider of the table whose exchangers are the test's mx*.hebergeur.test.
const QByteArray FournisseurHebergeur = R"({"fournisseurs": [{"id": "hebergeur", "nom": "Hébergeur de test",
    "source": "test", "domaines": ["hebergeur.test"], "mx": ["hebergeur.test"],
    "imap": {"serveur": "imap.hebergeur.test", "port": 993, "securite": "SSL", "utilisateur": "%EMAILADDRESS%"}}]})";

// An autoconfiguration document with these incomingServer elements.
QByteArray document(const QByteArray &serveurs)
{
    return R"(<?xml version="1.0" encoding="UTF-8"?>
<clientConfig version="1.1"><emailProvider id="test"><domain>test</domain>)"
           + serveurs + "</emailProvider></clientConfig>\n";
}

QByteArray serveur(const char *type, const char *hote, int port, const char *securite, const char *utilisateur)
{
    return QStringLiteral(R"(<incomingServer type="%1"><hostname>%2</hostname><port>%3</port>)"
                          R"(<socketType>%4</socketType><authentication>password-cleartext</authentication>)"
                          R"(<username>%5</username></incomingServer>)")
        .arg(QLatin1String(type), QLatin1String(hote), QString::number(port), QLatin1String(securite),
             QLatin1String(utilisateur))
        .toUtf8();
}

const QString Autoconfig = QStringLiteral("/mail/config-v1.1.xml");
const QString BienConnue = QStringLiteral("/.well-known/autoconfig/mail/config-v1.1.xml");

AdresseCourriel adresse(const QString &texte)
{
    QString erreur;
    return AdresseCourriel::lire(texte, erreur).value_or(AdresseCourriel());
}

// A web server of tests/reseau/web.py, stopped with its owner.
class ServeurWeb
{
public:
    ~ServeurWeb()
    {
        m_processus.kill();
        m_processus.waitForFinished();
    }

    // Empty once it listens; the reason otherwise.
    QString demarrer(const QString &racine, int port, const QString &certificat = QString())
    {
        QStringList arguments{racine, QString::number(port)};
        if (!certificat.isEmpty())
            arguments << certificat << QString(certificat).replace(QStringLiteral(".pem"), QStringLiteral(".key"));
        m_processus.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_processus.start(QStringLiteral(VIGIPOST_SERVEUR_WEB), arguments);
        if (!m_processus.waitForReadyRead(10000))
            return QStringLiteral("le serveur web ne s'est pas annoncé : ") + m_processus.errorString();
        return {};
    }

private:
    QProcess m_processus;
};

}

// The whole search for an account's settings against real servers, inside a private network: a
// dnsmasq answers for the test domains, a web server publishes their autoconfiguration over HTTPS
// (and, for one, over HTTP only), and Dovecot greets under the usual names, with certificates of
// an authority that the system trusts there. Nothing in the program is replaced.
class TestRechercheReseau : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_web;
    ServeurWeb m_https;
    ServeurWeb m_http;
    DovecotTest m_dovecot;
    // The address that dnsmasq sends muet.test's questions to, and that never answers.
    QUdpSocket m_muet;
    // autoconfig.avale.test's web server: it accepts connections and never answers.
    QTcpServer m_avale;
    DossierExecutionTest m_execution;

    void publier(const QString &hote, const QString &chemin, const QByteArray &contenu)
    {
        const QString fichier = m_web.filePath(hote + chemin);
        QVERIFY(QDir().mkpath(QFileInfo(fichier).path()));
        QFile sortie(fichier);
        QVERIFY(sortie.open(QIODevice::WriteOnly));
        sortie.write(contenu);
    }

    static Fournisseurs fournisseurs()
    {
        QString erreur;
        return Fournisseurs(Fournisseurs::lire(FournisseurHebergeur, erreur).value_or(QList<Fournisseur>()));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_web.isValid());
        QVERIFY(m_execution.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_execution.path()));
        // A huge comment makes the document too large without making it malformed.
        const QByteArray gros = document("<!-- " + QByteArray(70 * 1024, 'x') + " -->"
                                         + serveur("imap", "imap.gros.test", 993, "SSL", "%EMAILADDRESS%"));
        publier(QStringLiteral("autoconfig.auto1.test"), Autoconfig,
                document(serveur("pop3", "pop.auto1.test", 995, "SSL", "%EMAILADDRESS%")
                         + serveur("imap", "imap.clair.auto1.test", 143, "plain", "%EMAILADDRESS%")
                         + serveur("smtp", "smtp.auto1.test", 465, "SSL", "%EMAILADDRESS%")
                         + serveur("imap", "imap.auto1.test", 993, "SSL", "%EMAILADDRESS%")));
        publier(QStringLiteral("auto2.test"), BienConnue,
                document(serveur("pop3", "pop.auto2.test", 110, "STARTTLS", "%EMAILLOCALPART%")));
        publier(QStringLiteral("autoconfig.gros.test"), Autoconfig, gros);
        publier(QStringLiteral("gros.test"), BienConnue,
                document(serveur("pop3", "pop.gros.test", 995, "SSL", "%EMAILLOCALPART%")));
        publier(QStringLiteral("autoconfig.casse.test"), Autoconfig,
                document(serveur("imap", "imap.casse.test", 993, "SSL", "%EMAILADDRESS%"))
                    .replace("</clientConfig>", ""));
        // Over HTTP only, and an HTTPS address that sends there.
        publier(QStringLiteral("http/autoconfig.http.test"), Autoconfig,
                document(serveur("imap", "imap.http.test", 993, "SSL", "%EMAILADDRESS%")));
        publier(QStringLiteral("http/autoconfig.redirige.test"), Autoconfig,
                document(serveur("imap", "imap.redirige.test", 993, "SSL", "%EMAILADDRESS%")));
        publier(QStringLiteral("autoconfig.redirige.test"), Autoconfig + QStringLiteral(".redirection"),
                "http://autoconfig.redirige.test/mail/config-v1.1.xml");

        QString erreur;
        const QString web = EspaceReseau::certificat(
            QStringLiteral("web"),
            {"autoconfig.auto1.test", "auto2.test", "autoconfig.gros.test", "gros.test", "autoconfig.casse.test",
             "autoconfig.http.test", "autoconfig.redirige.test"},
            erreur);
        QVERIFY2(!web.isEmpty(), qPrintable(erreur));
        QCOMPARE(m_https.demarrer(m_web.path(), 443, web), QString());
        QCOMPARE(m_http.demarrer(m_web.filePath(QStringLiteral("http")), 80), QString());

        m_dovecot.certificat = EspaceReseau::certificat(QStringLiteral("dovecot"), {"pop.devine.test"}, erreur);
        QVERIFY2(!m_dovecot.certificat.isEmpty(), qPrintable(erreur));
        m_dovecot.cle = QString(m_dovecot.certificat).replace(QStringLiteral(".pem"), QStringLiteral(".key"));
        m_dovecot.port = 110;
        m_dovecot.portTls = 995;
        m_dovecot.portImap = 143;
        m_dovecot.portImaps = 993;
        QString sortie;
        const int code = m_dovecot.demarrer(sortie);
        if (code == 77)
            QSKIP(qPrintable(sortie));
        QVERIFY2(code == 0, qPrintable(sortie));

        QVERIFY(m_muet.bind(QHostAddress::LocalHost, 5354));
        QVERIFY(m_avale.listen(QHostAddress(QStringLiteral("127.0.0.2")), 443));
    }

    void cleanupTestCase()
    {
        QCOMPARE(m_dovecot.arreter(), QString());
    }

    // Each source in its turn, the first that answers winning; "" as the server when nothing is
    // found.
    void recherche_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("serveur");
        QTest::addColumn<Protocole>("protocole");
        QTest::addColumn<int>("port");
        QTest::addColumn<Securite>("securite");
        QTest::addColumn<QString>("utilisateur");
        QTest::addColumn<QString>("origine");
        QTest::addColumn<bool>("aConfirmer");
        const QString publiee = QStringLiteral("configuration publiée par le domaine");
        const QString dns = QStringLiteral("enregistrements DNS du domaine");
        QTest::newRow("autoconfig") << "Jean.Dupont@auto1.test" << "imap.auto1.test" << Protocole::Imap << 993
                                    << Securite::Ssl << "Jean.Dupont@auto1.test" << publiee << false;
        QTest::newRow("adresse bien connue du domaine") << "Jean.Dupont@auto2.test" << "pop.auto2.test"
                                                        << Protocole::Pop3 << 110 << Securite::StartTls
                                                        << "Jean.Dupont" << publiee << false;
        QTest::newRow("document trop grand") << "jean@gros.test" << "pop.gros.test" << Protocole::Pop3 << 995
                                             << Securite::Ssl << "jean" << publiee << false;
        QTest::newRow("document mal forme") << "jean@casse.test" << "" << Protocole::Imap << 0 << Securite::Ssl << ""
                                            << "" << false;
        QTest::newRow("http seulement") << "jean@http.test" << "" << Protocole::Imap << 0 << Securite::Ssl << ""
                                        << "" << false;
        QTest::newRow("redirection vers http") << "jean@redirige.test" << "" << Protocole::Imap << 0 << Securite::Ssl
                                               << "" << "" << false;
        QTest::newRow("srv priorites") << "jean@srv.test" << "imap-a.srv.test" << Protocole::Imap << 9993
                                       << Securite::Ssl << "jean@srv.test" << dns << false;
        QTest::newRow("srv point") << "jean@point.test" << "pop.point.test" << Protocole::Pop3 << 995 << Securite::Ssl
                                   << "jean@point.test" << dns << false;
        QTest::newRow("srv hors du domaine") << "jean@etranger.test" << "imap.ailleurs.test" << Protocole::Imap << 993
                                             << Securite::Ssl << "jean@etranger.test" << dns << true;
        QTest::newRow("mx d'un fournisseur connu")
            << "jean@heberge.test" << "imap.hebergeur.test" << Protocole::Imap << 993 << Securite::Ssl
            << "jean@heberge.test" << "messagerie hébergée par Hébergeur de test" << false;
        QTest::newRow("noms habituels") << "jean@devine.test" << "pop.devine.test" << Protocole::Pop3 << 995
                                        << Securite::Ssl << "jean@devine.test" << "nom de serveur habituel" << false;
        QTest::newRow("certificat pour un autre nom") << "jean@mauvaisnom.test" << "" << Protocole::Imap << 0
                                                      << Securite::Ssl << "" << "" << false;
        QTest::newRow("rien") << "jean@rien.test" << "" << Protocole::Imap << 0 << Securite::Ssl << "" << "" << false;
    }

    void recherche()
    {
        QFETCH(QString, adresse);
        QFETCH(QString, serveur);
        QFETCH(Protocole, protocole);
        QFETCH(int, port);
        QFETCH(Securite, securite);
        QFETCH(QString, utilisateur);
        QFETCH(QString, origine);
        QFETCH(bool, aConfirmer);
        std::unique_ptr<RechercheReglages> recherche(RechercheReglages::habituelle(fournisseurs()));
        QSignalSpy trouve(recherche.get(), &RechercheReglages::trouve);
        QSignalSpy rien(recherche.get(), &RechercheReglages::rienTrouve);
        recherche->demarrer(::adresse(adresse));
        QTRY_COMPARE_WITH_TIMEOUT(trouve.size() + rien.size(), 1, AttenteMs);
        QCOMPARE(trouve.size(), serveur.isEmpty() ? 0 : 1);
        if (serveur.isEmpty())
            return;
        const auto reglage = trouve.first().first().value<ReglageTrouve>();
        QCOMPARE(reglage.serveur, serveur);
        QCOMPARE(reglage.protocole, protocole);
        QCOMPARE(int(reglage.port), port);
        QCOMPARE(reglage.securite, securite);
        QCOMPARE(reglage.utilisateur, utilisateur);
        QCOMPARE(reglage.origine, origine);
        QCOMPARE(reglage.aConfirmer, aConfirmer);
    }

    // The probes alone: a server is kept only when its certificate names it, whatever else
    // greets on the same address with a certificate the system trusts.
    void sondes_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QStringList>("gardes");
        QTest::newRow("certificat pour un des noms") << "jean@devine.test" << QStringList{"pop.devine.test"};
        QTest::newRow("certificat pour aucun") << "jean@mauvaisnom.test" << QStringList();
    }

    void sondes()
    {
        QFETCH(QString, adresse);
        QFETCH(QStringList, gardes);
        SourceNomsHabituels source;
        QSignalSpy trouve(&source, &SourceReglages::trouve);
        QSignalSpy rien(&source, &SourceReglages::rienTrouve);
        source.chercher(::adresse(adresse));
        QTRY_COMPARE_WITH_TIMEOUT(trouve.size() + rien.size(), 1, AttenteMs);
        QStringList serveurs;
        if (!trouve.isEmpty()) {
            const auto offres = trouve.first().first().value<QList<ReglageTrouve>>();
            for (const ReglageTrouve &offre : offres)
                serveurs.append(offre.serveur);
        }
        QCOMPARE(serveurs, gardes);
    }

    // A DNS server that never answers holds each source no longer than its share of the limit:
    // when the last one's is up, nothing was found, and nothing follows.
    void serveurDnsMuet()
    {
        std::unique_ptr<RechercheReglages> recherche(RechercheReglages::habituelle(fournisseurs()));
        QSignalSpy trouve(recherche.get(), &RechercheReglages::trouve);
        QSignalSpy rien(recherche.get(), &RechercheReglages::rienTrouve);
        recherche->demarrer(adresse(QStringLiteral("jean@muet.test")));
        // The question reached the silent server: the search is waiting on it.
        QTRY_VERIFY(m_muet.hasPendingDatagrams());
        for (int part = 0; part < 5 && recherche->enCours(); ++part)
            recherche->delaiEcoule();
        QCOMPARE(rien.size(), 1);
        QVERIFY(!recherche->enCours());
        QCoreApplication::processEvents();
        QCOMPARE(trouve.size(), 0);
        QCOMPARE(rien.size(), 1);
    }

    // A host that accepts the connection and never answers holds only its source's share: the
    // later sources still run, and the domain's service records give its server.
    void hoteQuiAvale()
    {
        std::unique_ptr<RechercheReglages> recherche(RechercheReglages::habituelle(fournisseurs()));
        QSignalSpy trouve(recherche.get(), &RechercheReglages::trouve);
        QSignalSpy rien(recherche.get(), &RechercheReglages::rienTrouve);
        recherche->demarrer(adresse(QStringLiteral("jean@avale.test")));
        QTRY_VERIFY(m_avale.hasPendingConnections());
        QVERIFY(recherche->enCours());
        // The autoconfiguration's share is up.
        recherche->delaiEcoule();
        QTRY_COMPARE_WITH_TIMEOUT(trouve.size() + rien.size(), 1, AttenteMs);
        QCOMPARE(trouve.size(), 1);
        const auto reglage = trouve.first().first().value<ReglageTrouve>();
        QCOMPARE(reglage.serveur, QStringLiteral("imap.avale.test"));
        QCOMPARE(reglage.origine, QStringLiteral("enregistrements DNS du domaine"));
    }

    // The accounts page: a server outside the domain is shown and used only once the user agrees;
    // nothing found leaves the boxes as they were. Nothing is saved either way.
    void pageComptes_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QList<bool>>("reponses");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("serveur"); // empty when the boxes stay as they were
        const QString question = QStringLiteral(
            "Les enregistrements DNS du domaine etranger.test désignent le serveur imap.ailleurs.test, qui "
            "n'appartient pas à ce domaine. Ces enregistrements ne sont pas authentifiés : n'acceptez que si vous "
            "savez que votre fournisseur utilise ce serveur.\n\nUtiliser imap.ailleurs.test pour etranger.test ?");
        QTest::newRow("serveur hors du domaine accepte")
            << "jean@etranger.test" << QList<bool>{true}
            << QStringList{question, "Réglages trouvés pour etranger.test (enregistrements DNS du domaine) : IMAP, "
                                     "imap.ailleurs.test, port 993, SSL/TLS."}
            << "imap.ailleurs.test";
        QTest::newRow("serveur hors du domaine refuse") << "jean@etranger.test" << QList<bool>{false}
                                                        << QStringList{question} << "";
        QTest::newRow("rien trouve")
            << "jean@rien.test" << QList<bool>{}
            << QStringList{"Aucun réglage n'a été trouvé pour rien.test. Indiquez le serveur de votre fournisseur."}
            << "";
    }

    void pageComptes()
    {
        QFETCH(QString, adresse);
        QFETCH(QList<bool>, reponses);
        QFETCH(QStringList, messages);
        QFETCH(QString, serveur);
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        QVERIFY(QFile::copy(QStringLiteral(VIGIPOST_DOSSIER_PROGRAMME "/fournisseurs.json"),
                            QDir(ctx.env.dossiers.documents).filePath(QStringLiteral("fournisseurs.json"))));
        PageComptes &page = ctx.comptes();
        const QString serveurAvant = page.txtComptes[PageComptes::Serveur]->text();
        const QString portAvant = page.txtPort->text();
        const Ecrits avant = ctx.ecrits();
        for (const bool reponse : reponses)
            ctx.dialogues.reponses.enqueue(reponse);
        saisir(page.rechercheCompte->txtAdresse, adresse);
        QTest::keyClick(page.rechercheCompte->txtAdresse, Qt::Key_Return);
        QTRY_VERIFY_WITH_TIMEOUT(!page.rechercheCompte->enCours(), AttenteMs);
        QStringList dits;
        for (const FauxDialogues::Message &message : std::as_const(ctx.dialogues.messages))
            dits.append(message.texte);
        QCOMPARE(dits, messages);
        if (serveur.isEmpty()) {
            QCOMPARE(page.txtComptes[PageComptes::Serveur]->text(), serveurAvant);
            QCOMPARE(page.txtPort->text(), portAvant);
        } else {
            QCOMPARE(page.txtComptes[PageComptes::Serveur]->text(), serveur);
            QCOMPARE(page.txtPort->text(), QStringLiteral("993"));
            QCOMPARE(page.cboProtocole->currentText(), QStringLiteral("IMAP"));
        }
        VERIFIER_RIEN_ECRIT(ctx, avant);
    }

    // "vigipost --rechercher" in the same network, the user's own providers file beside it.
    void ligneDeCommande_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("sortie");
        QTest::addColumn<QString>("erreurs");
        QTest::newRow("autoconfig") << "jean@auto1.test" << 0
                                    << "protocole=IMAP\nserveur=imap.auto1.test\nport=993\nsecurite=SSL\n"
                                       "utilisateur=jean@auto1.test\norigine=configuration publiée par le domaine\n"
                                    << "";
        QTest::newRow("a confirmer") << "jean@etranger.test" << 0
                                     << "protocole=IMAP\nserveur=imap.ailleurs.test\nport=993\nsecurite=SSL\n"
                                        "utilisateur=jean@etranger.test\norigine=enregistrements DNS du domaine\n"
                                        "confirmer=oui\n"
                                     << "";
        QTest::newRow("mx") << "jean@heberge.test" << 0
                            << "protocole=IMAP\nserveur=imap.hebergeur.test\nport=993\nsecurite=SSL\n"
                               "utilisateur=jean@heberge.test\norigine=messagerie hébergée par Hébergeur de test\n"
                            << "";
        QTest::newRow("rien trouve")
            << "jean@rien.test" << 1 << ""
            << "vigipost : Aucun réglage n'a été trouvé pour rien.test. Indiquez le serveur de votre "
               "fournisseur.\n";
    }

    void ligneDeCommande()
    {
        QFETCH(QString, adresse);
        QFETCH(int, code);
        QFETCH(QString, sortie);
        QFETCH(QString, erreurs);
        verifierRechercheEnLigne(FournisseurHebergeur, adresse, erreurs, sortie, code);
    }
};

VIGIPOST_TEST_DANS_L_ESPACE_RESEAU(TestRechercheReseau, Zone)
#include "tst_recherchereseau.moc"
