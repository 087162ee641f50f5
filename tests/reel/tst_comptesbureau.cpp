#include "auth/ComptesBureau.h"
#include "auth/IdentifiantsBureau.h"
#include "tests/support/ServiceBureauTest.h"
#include "tests/support/SessionTrousseau.h"

#include <QtTest>

namespace {

const QString Google = QStringLiteral("account_1700000000_0");
const QString Imap = QStringLiteral("account_1700000000_1");

}

// The client of the desktop's online accounts service, against a fake one on a private bus.
class TestComptesBureau : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void presence();
    void liste();
    void identifiants_data();
    void identifiants();
    void serviceParti();
    void serviceMuet();

private:
    // For the server and user the account file would name: those the service gives, by default.
    Identifiants demander(IdentifiantsBureau &source, const QString &identifiant,
                                 const QString &hote = QString(), const QString &utilisateur = QString());

    std::unique_ptr<ServiceBureauTest> m_service;
};

void TestComptesBureau::initTestCase()
{
    if (!ServiceBureauTest::disponible())
        QSKIP("python3-dbusmock n'est pas installé");
}

void TestComptesBureau::init()
{
    m_service = std::make_unique<ServiceBureauTest>();
    QString sortie;
    QVERIFY2(m_service->demarrer(sortie), qPrintable(sortie));
    QVERIFY(!m_service->ajouterCompte(Google, QStringLiteral("Google"), QStringLiteral("jean.dupont@gmail.com"),
                                      QStringLiteral("jean.dupont@gmail.com"), true, false, QStringLiteral("oauth2"),
                                      QStringLiteral("ya29.jeton-d-essai"), QStringLiteral("imap.gmail.com"))
                 .isEmpty());
    QVERIFY(!m_service->ajouterCompteTrois(Imap).isEmpty());
}

void TestComptesBureau::cleanup()
{
    m_service.reset();
}

Identifiants TestComptesBureau::demander(IdentifiantsBureau &source, const QString &identifiant,
                                                const QString &hote, const QString &utilisateur)
{
    const bool google = identifiant == Google;
    Identifiants obtenus;
    int reponses = 0;
    source.demander(identifiant,
                    hote.isEmpty() ? (google ? QStringLiteral("imap.gmail.com") : QStringLiteral("127.0.0.1")) : hote,
                    utilisateur.isEmpty() ? (google ? QStringLiteral("jean.dupont@gmail.com") : QStringLiteral("trois"))
                                          : utilisateur,
                    [&](const Identifiants &recus) {
        obtenus = recus;
        ++reponses;
    });
    // Never from inside the call.
    [&] { QCOMPARE(reponses, 0); }();
    [&] { QTRY_COMPARE(reponses, 1); }();
    return obtenus;
}

void TestComptesBureau::presence()
{
    ComptesBureau comptes;
    std::optional<bool> present;
    comptes.verifierPresence([&](bool reponse) { present = reponse; });
    QVERIFY(!present);
    QTRY_VERIFY(present);
    QVERIFY(*present);

    m_service->arreter();
    present.reset();
    comptes.verifierPresence([&](bool reponse) { present = reponse; });
    QTRY_VERIFY(present);
    QVERIFY(!*present);
}

void TestComptesBureau::liste()
{
    QVERIFY(m_service->appeler(QStringLiteral("AccepterErreursCertificat"), Imap));
    ComptesBureau comptes;
    std::optional<ComptesBureau::Liste> liste;
    comptes.lister([&](const ComptesBureau::Liste &reponse) { liste = reponse; });
    QTRY_VERIFY(liste);
    QVERIFY(*liste);
    const QList<CompteBureau> lus = **liste;
    QCOMPARE(lus.size(), 2);
    const CompteBureau &google = lus[0];
    QCOMPARE(google.identifiant, Google);
    QCOMPARE(google.fournisseur, QStringLiteral("Google"));
    QCOMPARE(google.adresse, QStringLiteral("jean.dupont@gmail.com"));
    QCOMPARE(google.hote, QStringLiteral("imap.gmail.com"));
    QCOMPARE(google.utilisateur, QStringLiteral("jean.dupont@gmail.com"));
    QVERIFY(google.ssl && !google.starttls && !google.erreursCertificatAcceptees && !google.aReconnecter);
    QCOMPARE(google.identifiants, CompteBureau::Identifiants::JetonOAuth2);
    const CompteBureau &imap = lus[1];
    QCOMPARE(imap.identifiant, Imap);
    QCOMPARE(imap.utilisateur, QStringLiteral("trois"));
    QVERIFY(!imap.ssl && imap.starttls && imap.erreursCertificatAcceptees);
    QCOMPARE(imap.identifiants, CompteBureau::Identifiants::Passe);
}

void TestComptesBureau::identifiants_data()
{
    QTest::addColumn<QString>("identifiant");
    QTest::addColumn<QString>("panne");
    QTest::addColumn<QString>("hote");
    QTest::addColumn<QString>("utilisateur");
    QTest::addColumn<int>("genre");
    QTest::addColumn<QString>("attendu");
    using Genre = Identifiants::Genre;
    QTest::newRow("jeton") << Google << "" << "" << "" << int(Genre::JetonAcces) << "ya29.jeton-d-essai";
    QTest::newRow("mot de passe") << Imap << "" << "" << "" << int(Genre::Passe) << "passe-trois";
    QTest::newRow("identifiant inconnu") << "account_0" << "" << "" << "" << int(Genre::Erreur)
                                         << QStringLiteral(" [ERREUR: compte du bureau introuvable]");
    QTest::newRow("compte retiré") << Imap << "RetirerCompte" << "" << "" << int(Genre::Erreur)
                                   << QStringLiteral(" [ERREUR: compte du bureau introuvable]");
    QTest::newRow("identifiants refusés") << Google << "RefuserIdentifiants" << "" << "" << int(Genre::Erreur)
                                          << QStringLiteral(" [ERREUR: compte du bureau à reconnecter]");
    // The token goes into SASL, whose fields a control character would cut.
    QTest::newRow("jeton illisible") << Google << "AbimerJeton" << "" << "" << int(Genre::Erreur)
                                     << QStringLiteral(" [ERREUR: réponse incorrecte des comptes du bureau]");
    QTest::newRow("attention demandée") << Imap << "DemanderAttention" << "" << "" << int(Genre::Erreur)
                                        << QStringLiteral(" [ERREUR: compte du bureau à reconnecter]");
    // Mail without IMAP is nothing this program can check.
    QTest::newRow("sans IMAP") << Imap << "RetirerImap" << "" << "" << int(Genre::Erreur)
                               << QStringLiteral(" [ERREUR: compte du bureau introuvable]");
    // An account that offers a password too signs in with its token.
    QTest::newRow("jeton et mot de passe") << Google << "AjouterMotDePasse" << "" << "" << int(Genre::JetonAcces)
                                           << "ya29.jeton-d-essai";
    // The desktop's credentials go to the server and user it names, never to others.
    QTest::newRow("autre serveur") << Imap << "" << "imap.ailleurs.fr" << "" << int(Genre::Erreur)
                                   << QStringLiteral(" [ERREUR: compte du bureau introuvable]");
    QTest::newRow("autre utilisateur") << Imap << "" << "" << "quatre" << int(Genre::Erreur)
                                       << QStringLiteral(" [ERREUR: compte du bureau introuvable]");
    QTest::newRow("serveur en majuscules") << Google << "" << "IMAP.Gmail.com" << "" << int(Genre::JetonAcces)
                                           << "ya29.jeton-d-essai";
}

void TestComptesBureau::identifiants()
{
    QFETCH(QString, identifiant);
    QFETCH(QString, panne);
    QFETCH(QString, hote);
    QFETCH(QString, utilisateur);
    QFETCH(int, genre);
    QFETCH(QString, attendu);
    if (!panne.isEmpty())
        QVERIFY(m_service->appeler(panne, identifiant));
    IdentifiantsBureau source;
    const Identifiants obtenus = demander(source, identifiant, hote, utilisateur);
    QCOMPARE(int(obtenus.genre), genre);
    QCOMPARE(genre == int(Identifiants::Genre::Erreur) ? obtenus.texteErreur : obtenus.secret, attendu);
    // Fresh credentials are asked for before each one is given.
    if (genre != int(Identifiants::Genre::Erreur))
        QCOMPARE(m_service->nombreAppels(identifiant, QStringLiteral("EnsureCredentials")), 1);
}

void TestComptesBureau::serviceParti()
{
    m_service->arreter();
    IdentifiantsBureau source;
    const Identifiants obtenus = demander(source, Imap);
    QCOMPARE(obtenus.genre, Identifiants::Genre::Erreur);
    QCOMPARE(obtenus.texteErreur, QStringLiteral(" [ERREUR: comptes du bureau inaccessibles]"));

    ComptesBureau comptes;
    std::optional<ComptesBureau::Liste> liste;
    comptes.lister([&](const ComptesBureau::Liste &reponse) { liste = reponse; });
    QTRY_VERIFY(liste);
    QVERIFY(!*liste);
}

void TestComptesBureau::serviceMuet()
{
    m_service->arreter();
    ServiceBureauMuet service;
    QVERIFY(service.pret());

    IdentifiantsBureau source;
    source.setDelaiMaximal(200);
    int reponses = 0;
    Identifiants obtenus;
    source.demander(Google, QStringLiteral("imap.gmail.com"), QStringLiteral("jean.dupont@gmail.com"),
                    [&](const Identifiants &recus) {
        obtenus = recus;
        ++reponses;
    });
    QTRY_COMPARE(service.appels(), 1);
    QTRY_COMPARE(reponses, 1);
    QCOMPARE(obtenus.texteErreur, QStringLiteral(" [ERREUR: comptes du bureau inaccessibles]"));

    ComptesBureau comptes;
    comptes.setDelaiMaximal(200);
    std::optional<ComptesBureau::Liste> liste;
    comptes.lister([&](const ComptesBureau::Liste &reponse) { liste = reponse; });
    QTRY_VERIFY(liste);
    QVERIFY(!*liste);
}

VIGIPOST_TEST_DANS_LA_SESSION_TROUSSEAU(TestComptesBureau)
#include "tst_comptesbureau.moc"
