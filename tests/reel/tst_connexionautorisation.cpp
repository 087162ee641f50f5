#include "auth/FabriqueIdentifiants.h"
#include "auth/JetonsOAuth2.h"
#include "check/DialogueCompte.h"
#include "check/MessagesSasl.h"
#include "discover/Fournisseurs.h"
#include "store/CleTrousseau.h"
#include "tests/support/DovecotTest.h"
#include "tests/support/EnvironnementTest.h"
#include "tests/support/RelaisCapture.h"
#include "tests/support/ServeurAutorisationTest.h"

#include <QDirIterator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QtTest>

namespace {

const QString Refresh = QStringLiteral("refresh_token");
const QString Pop3Compte = QStringLiteral(" [3 messages reçus]");
const QString ImapCompte = QStringLiteral(" [2 messages non lus]");

// The provider "essai" of a providers file pointing at the test's authorization server, whose
// tokens may go to this machine's 127.0.0.1 only.
std::optional<ParametresOAuth2> parametresDe(const ServeurAutorisationTest &serveur)
{
    QString erreur;
    const auto fournisseurs = Fournisseurs::lire(
        R"({"fournisseurs": [{"id": "essai", "nom": "Essai", "domaines": ["essai.exemple"], )"
        R"("hotes_autorises": ["127.0.0.1"], )"
        R"("imap": {"serveur": "imap.essai.exemple", "port": 993, "securite": "SSL", "utilisateur": "%EMAILLOCALPART%"}, )"
        R"("oauth2": )" + serveur.objetFournisseur() + "}]}",
        erreur);
    if (!fournisseurs)
        qWarning() << erreur;
    return fournisseurs ? fournisseurs->first().oauth2 : std::nullopt;
}

// The ports of one Dovecot by protocol and security.
quint16 portDe(const DovecotTest &dovecot, const QString &protocole, const QString &securite)
{
    if (protocole == QLatin1String("IMAP"))
        return securite == QLatin1String("SSL") ? dovecot.portImaps : dovecot.portImap;
    return securite == QLatin1String("SSL") ? dovecot.portTls : dovecot.port;
}

}

// Signing in by authorization from end to end: the account file, the token renewal against a
// local authorization server, and the suite's Dovecot checking each token through that server's
// introspection endpoint, over TLS.
class TestConnexionAutorisation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void protocolesEtSecurites_data();
    void protocolesEtSecurites();
    void variantesSasl_data();
    void variantesSasl();
    void jetonGardeOuRenouvele();
    void rotationDansLeFichier();
    void rotationDansLeTrousseau();
    void autorisationExpiree();
    void serviceInjoignable_data();
    void serviceInjoignable();
    void jetonRefuseUneFois();
    void jetonRefuseDeuxFois();
    void rienEnClair();
    void sansConnexion_data();
    void sansConnexion();

private:
    // Writes the account "Essai" for user "trois" with a fresh refresh token (in the file, or in
    // the keyring), plus `cles` ("cle=valeur" lines) over the defaults; returns the token.
    QString ecrireCompte(const QString &protocole, const QString &securite, const QString &cles = QString(),
                         bool dansLeTrousseau = false);
    // Checks the account "Essai" once, read afresh from the file, against `port`; its result text.
    QString verifier(quint16 port, int delai = DialogueServeur::DelaiMaximalParDefaut);
    QString verifier(const DovecotTest &dovecot, const QString &protocole, const QString &securite);
    bool demarrerDovecot(DovecotTest &dovecot, QString &sortie);

    ServeurAutorisationTest m_autorisation;
    DovecotTest m_dovecot;
    QList<QSslCertificate> m_autorite;
    std::unique_ptr<EnvironnementTest> m_env;
    std::unique_ptr<JetonsOAuth2> m_jetons;
    // The providers the renewals and the checks see; the test server's by default.
    std::function<std::optional<ParametresOAuth2>(const QString &)> m_parametres;
    bool m_avecTrousseau = false;
};

bool TestConnexionAutorisation::demarrerDovecot(DovecotTest &dovecot, QString &sortie)
{
    dovecot.introspection = m_autorisation.adresse(QStringLiteral("/introspection"));
    const int code = dovecot.demarrer(sortie);
    if (code == 77)
        return false;
    m_autorite = QSslCertificate::fromPath(dovecot.chemin(QStringLiteral("tls/autorite.pem")));
    return code == 0;
}

void TestConnexionAutorisation::initTestCase()
{
    QString sortie;
    if (!demarrerDovecot(m_dovecot, sortie) && sortie.contains(QLatin1String("pas installé")))
        QSKIP(qPrintable(sortie.trimmed()));
    QVERIFY2(m_autorite.size() == 1, qPrintable(sortie));
}

void TestConnexionAutorisation::cleanupTestCase()
{
    const QString echec = m_dovecot.arreter();
    QVERIFY2(echec.isEmpty(), qPrintable(echec));
}

void TestConnexionAutorisation::init()
{
    m_autorisation.setRotation(false);
    m_autorisation.setDureeValidite(3600);
    m_autorisation.setLongueurJetonsAcces(0);
    m_autorisation.setMuet(false);
    m_avecTrousseau = false;
    m_env = std::make_unique<EnvironnementTest>();
    m_parametres = [this](const QString &id) {
        return id == QLatin1String("essai") ? parametresDe(m_autorisation) : std::nullopt;
    };
    m_jetons = std::make_unique<JetonsOAuth2>(m_env->comptes, [this](const QString &id) { return m_parametres(id); });
}

QString TestConnexionAutorisation::ecrireCompte(const QString &protocole, const QString &securite, const QString &cles,
                                                bool dansLeTrousseau)
{
    const QString jeton = m_autorisation.creerJetonRafraichissement(QStringLiteral("trois"));
    QString texte = QStringLiteral("[Essai]\nserveur=127.0.0.1\nutilisateur=trois\npasse=\nurl=\nverification=OUI\n"
                                   "securite=%1\nport=\nprotocole=%2\nauthentification=OAUTH2\nfournisseur=essai\n")
                        .arg(securite, protocole);
    if (!dansLeTrousseau)
        texte += QStringLiteral("jeton=") + jeton + QLatin1Char('\n');
    m_env->ecrireComptes(texte.toLatin1());
    for (const QString &ligne : cles.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        m_env->comptes.EcrireIni(QStringLiteral("Essai"), ligne.section(QLatin1Char('='), 0, 0),
                                 ligne.section(QLatin1Char('='), 1));
    if (dansLeTrousseau)
        m_env->trousseau.entrees.insert(CleJetonTrousseau(m_env->comptes.compte(QStringLiteral("Essai"))), jeton);
    m_avecTrousseau = dansLeTrousseau;
    return jeton;
}

QString TestConnexionAutorisation::verifier(quint16 port, int delai)
{
    m_env->reglages.ecrire(CleReglage::Trousseau, m_avecTrousseau ? QStringLiteral("1") : QStringLiteral("0"));
    const FabriqueIdentifiants identifiants(m_env->reglages, m_env->trousseau, m_jetons.get(), m_parametres);
    DialogueCompte dialogue(identifiants);
    dialogue.setAutorites(m_autorite);
    dialogue.setPort(port);
    dialogue.setDelaiMaximal(delai);
    QSignalSpy termine(&dialogue, &DialogueCompte::termine);
    dialogue.demarrer(m_env->comptes.compte(QStringLiteral("Essai")));
    if (termine.isEmpty() && !termine.wait(20000))
        return QStringLiteral("(pas de fin)");
    return dialogue.TexteResultat();
}

QString TestConnexionAutorisation::verifier(const DovecotTest &dovecot, const QString &protocole, const QString &securite)
{
    return verifier(portDe(dovecot, protocole, securite));
}

// Each protocol over each secure connection: OAUTHBEARER with its first message on the command.
void TestConnexionAutorisation::protocolesEtSecurites_data()
{
    QTest::addColumn<QString>("protocole");
    QTest::addColumn<QString>("securite");
    QTest::addColumn<QString>("texte");
    QTest::newRow("IMAP en SSL") << "IMAP" << "SSL" << ImapCompte;
    QTest::newRow("IMAP en STARTTLS") << "IMAP" << "STARTTLS" << ImapCompte;
    QTest::newRow("POP3 en SSL") << "POP3" << "SSL" << Pop3Compte;
    QTest::newRow("POP3 en STARTTLS") << "POP3" << "STARTTLS" << Pop3Compte;
}

void TestConnexionAutorisation::protocolesEtSecurites()
{
    QFETCH(QString, protocole);
    QFETCH(QString, securite);
    QFETCH(QString, texte);
    const QString jeton = ecrireCompte(protocole, securite);
    const int avant = m_autorisation.nombreDemandes(Refresh);
    QCOMPARE(verifier(m_dovecot, protocole, securite), texte);
    QCOMPARE(m_autorisation.nombreDemandes(Refresh), avant + 1);
    const auto requetes = m_autorisation.requetes();
    const QUrlQuery demande = std::find_if(requetes.crbegin(), requetes.crend(), [](const auto &requete) {
                                  return requete.chemin == QLatin1String("/jeton");
                              })->champs;
    QCOMPARE(demande.queryItemValue(QStringLiteral("refresh_token")), jeton);
    QCOMPARE(demande.queryItemValue(QStringLiteral("client_id")), m_autorisation.identifiantClient);
}

// What Dovecot can switch off, each on a Dovecot of its own: OAUTHBEARER (XOAUTH2 alone), SASL-IR
// in IMAP, and a token too long to ride on POP3's AUTH.
void TestConnexionAutorisation::variantesSasl_data()
{
    QTest::addColumn<QString>("mecanismes");
    QTest::addColumn<bool>("sansSaslIr");
    QTest::addColumn<int>("longueur");
    QTest::newRow("XOAUTH2 seul") << "xoauth2" << false << 0;
    QTest::newRow("XOAUTH2 sans SASL-IR") << "xoauth2" << true << 0;
    QTest::newRow("OAUTHBEARER sans SASL-IR") << "oauthbearer" << true << 0;
    QTest::newRow("jeton long") << "" << false << 2000;
}

void TestConnexionAutorisation::variantesSasl()
{
    QFETCH(QString, mecanismes);
    QFETCH(bool, sansSaslIr);
    QFETCH(int, longueur);
    DovecotTest dovecot;
    dovecot.mecanismesOAuth2 = mecanismes;
    dovecot.imapSansSaslIr = sansSaslIr;
    QString sortie;
    const QList<QSslCertificate> autorite = m_autorite;
    const auto retour = qScopeGuard([&] { m_autorite = autorite; });
    QVERIFY2(demarrerDovecot(dovecot, sortie), qPrintable(sortie));
    m_autorisation.setLongueurJetonsAcces(longueur);
    for (const QString &protocole : {QStringLiteral("IMAP"), QStringLiteral("POP3")}) {
        for (const QString &securite : {QStringLiteral("SSL"), QStringLiteral("STARTTLS")}) {
            ecrireCompte(protocole, securite);
            QCOMPARE(verifier(dovecot, protocole, securite),
                     protocole == QLatin1String("IMAP") ? ImapCompte : Pop3Compte);
        }
    }
    QVERIFY(m_autorisation.jetonsAccesDonnes().constLast().size() >= longueur);
    QVERIFY2(dovecot.arreter().isEmpty(), "arrêt");
}

// A token that lasts serves the next cycles without a renewal; one that has expired is renewed
// before it is used.
void TestConnexionAutorisation::jetonGardeOuRenouvele()
{
    ecrireCompte(QStringLiteral("IMAP"), QStringLiteral("SSL"));
    const int avant = m_autorisation.nombreDemandes(Refresh);
    for (int cycle = 0; cycle < 3; ++cycle)
        QCOMPARE(verifier(m_dovecot.portImaps), ImapCompte);
    QCOMPARE(m_autorisation.nombreDemandes(Refresh), avant + 1);

    // Within its last minute, a token counts as expired: it must outlive the dialogue. A new
    // approval (another refresh token) does not reuse the token of the one before.
    m_autorisation.setDureeValidite(JetonsOAuth2::MargeSecondes);
    ecrireCompte(QStringLiteral("IMAP"), QStringLiteral("SSL"));
    for (int cycle = 0; cycle < 3; ++cycle)
        QCOMPARE(verifier(m_dovecot.portImaps), ImapCompte);
    QCOMPARE(m_autorisation.nombreDemandes(Refresh), avant + 1 + 3);
}

// The provider rotates the refresh token: the new one replaces the stored one at once, and the
// next renewals go on with it.
void TestConnexionAutorisation::rotationDansLeFichier()
{
    m_autorisation.setRotation(true);
    m_autorisation.setDureeValidite(0);
    QString ancien = ecrireCompte(QStringLiteral("POP3"), QStringLiteral("SSL"));
    for (int cycle = 0; cycle < 3; ++cycle) {
        QCOMPARE(verifier(m_dovecot.portTls), Pop3Compte);
        const QString nouveau = m_env->comptes.LireIni(QStringLiteral("Essai"), CleCompte::Jeton);
        QVERIFY(nouveau != ancien);
        QVERIFY(!m_autorisation.jetonRafraichissementValide(ancien));
        QVERIFY(m_autorisation.jetonRafraichissementValide(nouveau));
        ancien = nouveau;
    }
}

void TestConnexionAutorisation::rotationDansLeTrousseau()
{
    m_autorisation.setRotation(true);
    m_autorisation.setDureeValidite(0);
    const QString ancien = ecrireCompte(QStringLiteral("IMAP"), QStringLiteral("STARTTLS"), QString(), true);
    const QString cle = CleJetonTrousseau(m_env->comptes.compte(QStringLiteral("Essai")));
    QCOMPARE(verifier(m_dovecot.portImap), ImapCompte);
    QTRY_VERIFY(m_env->trousseau.entrees.value(cle) != ancien);
    QVERIFY(m_autorisation.jetonRafraichissementValide(m_env->trousseau.entrees.value(cle)));
    QVERIFY(m_env->comptes.LireIni(QStringLiteral("Essai"), CleCompte::Jeton).isEmpty());
    QCOMPARE(verifier(m_dovecot.portImap), ImapCompte);
}

// A refresh token the provider no longer takes: the account must be approved again, and its
// server hears nothing.
void TestConnexionAutorisation::autorisationExpiree()
{
    ecrireCompte(QStringLiteral("POP3"), QStringLiteral("STARTTLS"));
    m_autorisation.revoquerJetonsRafraichissement();
    RelaisCapture relais(m_dovecot.port);
    QCOMPARE(verifier(relais.port()), QStringLiteral(" [ERREUR: autorisation expirée, reconnectez le compte]"));
    QCOMPARE(relais.nombreConnexions(), 0);
}

// A token endpoint that refuses connections, or that never answers within the dialogue's limit.
void TestConnexionAutorisation::serviceInjoignable_data()
{
    QTest::addColumn<bool>("muet");
    QTest::newRow("port fermé") << false;
    QTest::newRow("service muet") << true;
}

void TestConnexionAutorisation::serviceInjoignable()
{
    QFETCH(bool, muet);
    QTcpServer ferme;
    QVERIFY(ferme.listen(QHostAddress::LocalHost, 0));
    const quint16 portFerme = ferme.serverPort();
    ferme.close();
    m_autorisation.setMuet(muet);
    m_parametres = [this, muet, portFerme](const QString &) {
        auto parametres = parametresDe(m_autorisation);
        if (!muet)
            parametres->jeton.setPort(portFerme);
        return parametres;
    };
    ecrireCompte(QStringLiteral("IMAP"), QStringLiteral("SSL"));
    RelaisCapture relais(m_dovecot.portImaps);
    QCOMPARE(verifier(relais.port(), 500), QStringLiteral(" [ERREUR: service d'autorisation injoignable]"));
    QCOMPARE(relais.nombreConnexions(), 0);
}

// A token the server refuses before its announced end is renewed, and tried once more.
void TestConnexionAutorisation::jetonRefuseUneFois()
{
    ecrireCompte(QStringLiteral("IMAP"), QStringLiteral("STARTTLS"));
    QCOMPARE(verifier(m_dovecot.portImap), ImapCompte);
    const int avant = m_autorisation.nombreDemandes(Refresh);
    m_autorisation.expirerJetonsAcces();
    RelaisCapture relais(m_dovecot.portImap);
    QCOMPARE(verifier(relais.port()), ImapCompte);
    QCOMPARE(m_autorisation.nombreDemandes(Refresh), avant + 1);
    QCOMPARE(relais.nombreConnexions(), 2);
}

// A token the server never takes (approved for another user): one renewal, then the refusal.
void TestConnexionAutorisation::jetonRefuseDeuxFois()
{
    ecrireCompte(QStringLiteral("POP3"), QStringLiteral("SSL"),
                 QStringLiteral("jeton=") + m_autorisation.creerJetonRafraichissement(QStringLiteral("un")));
    const int avant = m_autorisation.nombreDemandes(Refresh);
    RelaisCapture relais(m_dovecot.portTls);
    QCOMPARE(verifier(relais.port()), QStringLiteral(" [ERREUR: autorisation refusée par le serveur]"));
    QCOMPARE(m_autorisation.nombreDemandes(Refresh), avant + 2);
    QCOMPARE(relais.nombreConnexions(), 2);
}

// No token crosses in clear, even after STARTTLS; and none lies in any file but the refresh token
// in "jeton".
void TestConnexionAutorisation::rienEnClair()
{
    m_autorisation.setRotation(true);
    m_autorisation.setDureeValidite(0);
    QByteArray capture;
    QStringList rafraichissements;
    for (const QString &protocole : {QStringLiteral("IMAP"), QStringLiteral("POP3")}) {
        rafraichissements.append(ecrireCompte(protocole, QStringLiteral("STARTTLS")));
        RelaisCapture relais(portDe(m_dovecot, protocole, QStringLiteral("STARTTLS")));
        QCOMPARE(verifier(relais.port()), protocole == QLatin1String("IMAP") ? ImapCompte : Pop3Compte);
        capture += relais.capture(0);
    }
    QVERIFY(capture.contains("STARTTLS") && capture.contains("STLS"));
    const QString dernier = m_env->comptes.LireIni(QStringLiteral("Essai"), CleCompte::Jeton);
    rafraichissements.append(dernier);
    QByteArray fichiers;
    QDirIterator parcours(m_env->temporaire.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (parcours.hasNext()) {
        QFile fichier(parcours.next());
        QVERIFY(fichier.open(QIODevice::ReadOnly));
        fichiers += fichier.readAll();
    }
    for (const QString &jeton : m_autorisation.jetonsAccesDonnes() + rafraichissements) {
        const QByteArray octets = jeton.toLatin1();
        QVERIFY2(!capture.contains(octets), octets);
        QVERIFY2(!capture.contains(octets.toBase64().left(12)), octets);
        if (jeton != dernier)
            QVERIFY2(!fichiers.contains(octets), octets);
    }
    QCOMPARE(fichiers.count(dernier.toLatin1()), 1);
    QVERIFY(fichiers.contains("jeton=" + dernier.toLatin1()));
}

// Accounts that get no connection, never ask the authorization service for a token and never
// read their refresh token.
void TestConnexionAutorisation::sansConnexion_data()
{
    QTest::addColumn<QString>("cles");
    QTest::addColumn<bool>("sansParametres");
    QTest::addColumn<bool>("dansLeTrousseau");
    QTest::addColumn<QString>("texte");
    // The provider's token goes to the hosts its entry allows, by name: this machine under
    // another name is another server.
    QTest::newRow("serveur d'un autre") << "serveur=localhost" << false << false
                                        << " [ERREUR: le serveur localhost n'est pas celui de Essai]";
    QTest::newRow("serveur d'un autre, jeton au trousseau")
        << "serveur=localhost" << false << true << " [ERREUR: le serveur localhost n'est pas celui de Essai]";
    QTest::newRow("authentification inconnue") << "authentification=KERBEROS" << false << false
                                               << " [ERREUR: authentification inconnue]";
    QTest::newRow("jeton en clair") << "securite=AUCUNE" << false << false << " [ERREUR: réglage de sécurité ou port incorrect]";
    QTest::newRow("fournisseur inconnu") << "fournisseur=autre" << false << false
                                         << " [ERREUR: fournisseur sans connexion par autorisation]";
    QTest::newRow("sans identifiant d'application") << "" << true << false
                                                    << " [ERREUR: pas d'identifiant d'application pour ce fournisseur]";
    QTest::newRow("jamais connecté") << "jeton=" << false << false
                                     << " [ERREUR: compte pas encore connecté, utilisez « Se connecter… »]";
}

void TestConnexionAutorisation::sansConnexion()
{
    QFETCH(QString, cles);
    QFETCH(bool, sansParametres);
    QFETCH(bool, dansLeTrousseau);
    QFETCH(QString, texte);
    if (sansParametres) {
        m_parametres = [this](const QString &) {
            auto parametres = parametresDe(m_autorisation);
            parametres->identifiantClient.clear();
            return parametres;
        };
    }
    ecrireCompte(QStringLiteral("POP3"), QStringLiteral("STARTTLS"), cles, dansLeTrousseau);
    m_env->trousseau.journal.clear();
    const qsizetype requetes = m_autorisation.requetes().size();
    RelaisCapture relais(m_dovecot.port);
    QCOMPARE(verifier(relais.port()), texte);
    QCOMPARE(m_autorisation.requetes().size(), requetes);
    QCOMPARE(relais.nombreConnexions(), 0);
    QCOMPARE(m_env->trousseau.journal, QStringList());
}

QTEST_GUILESS_MAIN(TestConnexionAutorisation)
#include "tst_connexionautorisation.moc"
