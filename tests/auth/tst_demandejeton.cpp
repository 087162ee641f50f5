#include "auth/DemandeJeton.h"
#include "tests/support/CertificatsTest.h"
#include "tests/support/ServeurAutorisationTest.h"

#include <QJsonValue>
#include <QNetworkProxy>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

Q_DECLARE_METATYPE(ReponseJeton)

namespace {

// The answer to one form, once it has come.
std::optional<ReponseJeton> reponseA(DemandeJeton &demande, const QUrl &adresse, const DemandeJeton::Champs &champs)
{
    QSignalSpy repondu(&demande, &DemandeJeton::repondu);
    demande.envoyer(adresse, champs);
    if (!repondu.isEmpty() || !repondu.wait(10000) || repondu.size() != 1)
        return std::nullopt;
    return repondu.first().first().value<ReponseJeton>();
}

}

// The client of an authorization server's endpoints: what it sends, and how it tells a grant,
// a refusal, a server out of reach and an answer that is not one apart.
class TestDemandeJeton : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { qRegisterMetaType<ReponseJeton>(); }

    // A refresh grant gives an access token and its lifetime; the refresh token comes back only
    // when the server rotates it, and the old one is then refused.
    void rafraichissement_data()
    {
        QTest::addColumn<bool>("rotation");
        QTest::newRow("sans rotation") << false;
        QTest::newRow("avec rotation") << true;
    }

    void rafraichissement()
    {
        QFETCH(bool, rotation);
        ServeurAutorisationTest serveur;
        serveur.setRotation(rotation);
        serveur.setDureeValidite(120);
        const QString jeton = serveur.creerJetonRafraichissement(QStringLiteral("trois"));
        DemandeJeton demande;
        const auto reponse = reponseA(demande, serveur.adresse(QStringLiteral("/jeton")),
                                      DemandeJeton::champsRafraichissement(serveur.identifiantClient, jeton));
        QVERIFY(reponse);
        QCOMPARE(reponse->etat, ReponseJeton::Etat::Reussie);
        QVERIFY(reponse->erreur.isEmpty());
        QVERIFY(serveur.jetonAccesValide(reponse->jetonAcces()));
        QCOMPARE(reponse->dureeValidite(), std::optional<qint64>(120));
        QCOMPARE(reponse->jetonRafraichissement().isEmpty(), !rotation);
        QCOMPARE(serveur.jetonRafraichissementValide(jeton), !rotation);
        if (rotation)
            QVERIFY(serveur.jetonRafraichissementValide(reponse->jetonRafraichissement()));

        // The form as the token endpoint reads it (RFC 6749, 6).
        const QUrlQuery champs = serveur.requetes().constLast().champs;
        QCOMPARE(serveur.requetes().constLast().methode, QStringLiteral("POST"));
        QCOMPARE(champs.queryItemValue(QStringLiteral("grant_type")), QStringLiteral("refresh_token"));
        QCOMPARE(champs.queryItemValue(QStringLiteral("refresh_token")), jeton);
        QCOMPARE(champs.queryItemValue(QStringLiteral("client_id")), serveur.identifiantClient);
    }

    // The lifetime as servers write it; a huge one is held to a day instead of overflowing.
    void dureeValidite_data()
    {
        QTest::addColumn<QJsonValue>("expiresIn");
        QTest::addColumn<qint64>("attendue");
        QTest::newRow("nombre") << QJsonValue(3599) << qint64(3599);
        QTest::newRow("chiffres") << QJsonValue(QStringLiteral("120")) << qint64(120);
        QTest::newRow("un jour") << QJsonValue(86400) << qint64(86400);
        QTest::newRow("plus d'un jour") << QJsonValue(90000) << qint64(86400);
        QTest::newRow("1e16") << QJsonValue(1e16) << qint64(86400);
        QTest::newRow("1e300") << QJsonValue(1e300) << qint64(86400);
        QTest::newRow("1e300 en chiffres") << QJsonValue(QStringLiteral("1e300")) << qint64(86400);
        QTest::newRow("négative") << QJsonValue(-1) << qint64(-1);
        QTest::newRow("mal formée") << QJsonValue(QStringLiteral("12x")) << qint64(-1);
        QTest::newRow("absente") << QJsonValue() << qint64(-1);
    }

    void dureeValidite()
    {
        QFETCH(QJsonValue, expiresIn);
        QFETCH(qint64, attendue);
        ReponseJeton reponse;
        if (!expiresIn.isNull())
            reponse.corps.insert(QStringLiteral("expires_in"), expiresIn);
        QCOMPARE(reponse.dureeValidite(), attendue < 0 ? std::nullopt : std::optional<qint64>(attendue));
    }

    // Values with reserved characters reach the server as they were.
    void champsEncodes()
    {
        ServeurAutorisationTest serveur;
        serveur.identifiantClient = QStringLiteral("a+b&c=d é%20");
        DemandeJeton demande;
        const auto reponse = reponseA(demande, serveur.adresse(QStringLiteral("/jeton")),
                                      DemandeJeton::champsRafraichissement(serveur.identifiantClient, QStringLiteral("x")));
        QVERIFY(reponse);
        QCOMPARE(reponse->etat, ReponseJeton::Etat::Refusee);
        QCOMPARE(reponse->erreur, QStringLiteral("invalid_grant"));
    }

    // Refusals carry the server's reason; a form to a path that does not answer JSON, or a refusal
    // without "error", is no answer.
    void refus_data()
    {
        QTest::addColumn<QString>("chemin");
        QTest::addColumn<bool>("clientConnu");
        QTest::addColumn<ReponseJeton::Etat>("etat");
        QTest::addColumn<QString>("erreur");
        QTest::newRow("jeton inconnu") << "/jeton" << true << ReponseJeton::Etat::Refusee << "invalid_grant";
        QTest::newRow("client inconnu") << "/jeton" << false << ReponseJeton::Etat::Refusee << "invalid_client";
        QTest::newRow("pas un point d'accès") << "/ailleurs" << true << ReponseJeton::Etat::Incorrecte << "";
        // A refusal that does not say why is no answer either.
        QTest::newRow("refus sans error") << "/sans-motif" << true << ReponseJeton::Etat::Incorrecte << "";
    }

    void refus()
    {
        QFETCH(QString, chemin);
        QFETCH(bool, clientConnu);
        QFETCH(ReponseJeton::Etat, etat);
        QFETCH(QString, erreur);
        ServeurAutorisationTest serveur;
        DemandeJeton demande;
        const auto reponse =
            reponseA(demande, serveur.adresse(chemin),
                     DemandeJeton::champsRafraichissement(clientConnu ? serveur.identifiantClient : QStringLiteral("autre"),
                                                          QStringLiteral("inconnu")));
        QVERIFY(reponse);
        QCOMPARE(reponse->etat, etat);
        QCOMPARE(reponse->erreur, erreur);
        QVERIFY(reponse->jetonAcces().isEmpty());
    }

    // A closed port and a server that never answers are both out of reach; the limit holds.
    void injoignable()
    {
        QTcpServer ferme;
        QVERIFY(ferme.listen(QHostAddress::LocalHost, 0));
        const quint16 portFerme = ferme.serverPort();
        ferme.close();
        DemandeJeton demande;
        const auto refuse = reponseA(demande, QUrl(QStringLiteral("http://127.0.0.1:%1/jeton").arg(portFerme)),
                                     DemandeJeton::champsRafraichissement(QStringLiteral("c"), QStringLiteral("j")));
        QVERIFY(refuse);
        QCOMPARE(refuse->etat, ReponseJeton::Etat::Injoignable);

        ServeurAutorisationTest muet;
        muet.setMuet(true);
        demande.setDelaiMaximal(200);
        const auto silence = reponseA(demande, muet.adresse(QStringLiteral("/jeton")),
                                      DemandeJeton::champsRafraichissement(muet.identifiantClient, QStringLiteral("j")));
        QVERIFY(silence);
        QCOMPARE(silence->etat, ReponseJeton::Etat::Injoignable);
    }

    // Plain HTTP leaves for this machine only: a secret never crosses a network in clear.
    void enClairAilleursRefuse_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::newRow("nom") << "http://exemple.invalid/jeton";
        QTest::newRow("localhost par son nom") << "http://localhost:1/jeton";
        QTest::newRow("adresse du réseau") << "http://192.0.2.1/jeton";
        QTest::newRow("autre schéma") << "ftp://127.0.0.1/jeton";
    }

    void enClairAilleursRefuse()
    {
        QFETCH(QString, adresse);
        DemandeJeton demande;
        const auto reponse =
            reponseA(demande, QUrl(adresse), DemandeJeton::champsRafraichissement(QStringLiteral("c"), QStringLiteral("j")));
        QVERIFY(reponse);
        QCOMPARE(reponse->etat, ReponseJeton::Etat::Incorrecte);
    }

    // Over HTTPS the server's certificate is verified: the authorities trusted (the system's in
    // the program) must vouch for it and its name.
    void certificatVerifie_data()
    {
        QTest::addColumn<bool>("autoriteDuTest");
        QTest::addColumn<bool>("bonNom");
        QTest::addColumn<ReponseJeton::Etat>("etat");
        QTest::newRow("autorité du test") << true << true << ReponseJeton::Etat::Refusee;
        QTest::newRow("autorités du système seulement") << false << true << ReponseJeton::Etat::Injoignable;
        QTest::newRow("certificat d'un autre nom") << true << false << ReponseJeton::Etat::Injoignable;
    }

    void certificatVerifie()
    {
        QFETCH(bool, autoriteDuTest);
        QFETCH(bool, bonNom);
        QFETCH(ReponseJeton::Etat, etat);
        CertificatsTest certificats;
        QVERIFY2(certificats.valide(), qPrintable(certificats.erreur()));
        ServeurAutorisationTest serveur;
        serveur.setChiffrement(bonNom ? certificats.serveurLocal() : certificats.serveurAutreNom());
        DemandeJeton demande;
        if (autoriteDuTest)
            demande.setAutorites({certificats.autorite()});
        const auto reponse = reponseA(demande, serveur.adresse(QStringLiteral("/jeton")),
                                      DemandeJeton::champsRafraichissement(serveur.identifiantClient, QStringLiteral("j")));
        QVERIFY(reponse);
        QCOMPARE(reponse->etat, etat);
        // Nothing of the form reaches a server whose certificate failed.
        QCOMPARE(serveur.requetes().isEmpty(), etat == ReponseJeton::Etat::Injoignable);
    }

    // A form to this machine's authorization server never goes through a proxy, even one that the
    // whole program is told to use: the proxy would read it in clear, or answer in its place. The
    // provider's own server is still reached through it.
    void proxy_data()
    {
        QTest::addColumn<bool>("cetteMachine");
        QTest::newRow("serveur de cette machine") << true;
        QTest::newRow("serveur du fournisseur") << false;
    }

    void proxy()
    {
        QFETCH(bool, cetteMachine);
        QTcpServer proxy;
        QVERIFY(proxy.listen(QHostAddress::LocalHost, 0));
        const QNetworkProxy avant = QNetworkProxy::applicationProxy();
        const auto retablir = qScopeGuard([&avant] { QNetworkProxy::setApplicationProxy(avant); });
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), proxy.serverPort()));
        ServeurAutorisationTest serveur;
        DemandeJeton demande;
        QSignalSpy repondu(&demande, &DemandeJeton::repondu);
        demande.envoyer(cetteMachine ? serveur.adresse(QStringLiteral("/jeton"))
                                     : QUrl(QStringLiteral("https://autorisation.exemple.invalid/jeton")),
                        DemandeJeton::champsRafraichissement(serveur.identifiantClient, QStringLiteral("j")));
        if (!cetteMachine) {
            QTRY_VERIFY(proxy.hasPendingConnections());
            return;
        }
        QVERIFY(repondu.wait(10000));
        QCOMPARE(repondu.first().first().value<ReponseJeton>().etat, ReponseJeton::Etat::Refusee);
        QCOMPARE(serveur.requetes().size(), 1);
        QVERIFY(!proxy.hasPendingConnections());
    }

    // A form dropped, or replaced by a new one, before its answer reaches nobody.
    void abandon()
    {
        ServeurAutorisationTest muet;
        muet.setMuet(true);
        ServeurAutorisationTest serveur;
        DemandeJeton demande;
        QSignalSpy repondu(&demande, &DemandeJeton::repondu);
        const auto champs = DemandeJeton::champsRafraichissement(serveur.identifiantClient, QStringLiteral("j"));
        demande.envoyer(muet.adresse(QStringLiteral("/jeton")), champs);
        QVERIFY(demande.enCours());
        QTRY_COMPARE(muet.requetes().size(), 1);
        demande.abandonner();
        QVERIFY(!demande.enCours());
        demande.envoyer(muet.adresse(QStringLiteral("/jeton")), champs);
        QTRY_COMPARE(muet.requetes().size(), 2);
        demande.envoyer(serveur.adresse(QStringLiteral("/jeton")), champs);
        QVERIFY(repondu.wait(10000));
        QCOMPARE(repondu.size(), 1);
        QCOMPARE(repondu.first().first().value<ReponseJeton>().erreur, QStringLiteral("invalid_grant"));
    }
};

QTEST_GUILESS_MAIN(TestDemandeJeton)
#include "tst_demandejeton.moc"
