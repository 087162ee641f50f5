#include "auth/AutorisationAppareil.h"
#include "tests/support/ServeurAutorisationTest.h"

#include <QJsonValue>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

namespace {

const QString Utilisateur = QStringLiteral("trois");

// The device grant against the test server, with every signal recorded.
struct Essai
{
    explicit Essai(ServeurAutorisationTest &serveur)
        : serveur(serveur)
    {
        flux.demarrer(serveur.parametres(), serveur.parametres().porteesImap);
    }

    // The code has come and the first poll is planned.
    bool codeAffiche() { return codeRecu.wait(10000) && codeRecu.size() == 1; }

    // One poll, up to its answer, whatever it was.
    bool interroger()
    {
        const qsizetype avant = enAttente.size() + accordee.size() + echouee.size();
        flux.interroger();
        return QTest::qWaitFor([&] { return enAttente.size() + accordee.size() + echouee.size() > avant; }, 10000);
    }

    QString code() const { return codeRecu.first().at(1).toString(); }

    ServeurAutorisationTest &serveur;
    AutorisationAppareil flux;
    QSignalSpy codeRecu{&flux, &AutorisationAppareil::codeRecu};
    QSignalSpy enAttente{&flux, &AutorisationAppareil::enAttente};
    QSignalSpy accordee{&flux, &AutorisationAppareil::accordee};
    QSignalSpy echouee{&flux, &AutorisationAppareil::echouee};
};

}

// The device grant: the code shown to the user, the polls at the provider's pace, and each way
// the user or the provider ends it.
class TestAutorisationAppareil : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The code and the address come from the provider, under either name the address goes by;
    // the user approves in the meantime, and the first poll after it brings the refresh token.
    void approuve_data()
    {
        QTest::addColumn<bool>("brouillon");
        QTest::newRow("verification_uri") << false;
        // Some providers still use the draft's name.
        QTest::newRow("verification_url") << true;
    }

    void approuve()
    {
        QFETCH(bool, brouillon);
        ServeurAutorisationTest serveur;
        serveur.adresseVerificationBrouillon = brouillon;
        Essai essai(serveur);
        QVERIFY(essai.codeAffiche());
        QCOMPARE(essai.codeRecu.first().at(0).toUrl(), serveur.adresse(QStringLiteral("/verifier")));
        QCOMPARE(essai.code(), serveur.dernierCodeUtilisateur());
        const QUrlQuery demande = serveur.requetes().constFirst().champs;
        QCOMPARE(serveur.requetes().constFirst().chemin, QStringLiteral("/appareil"));
        QCOMPARE(demande.queryItemValue(QStringLiteral("client_id")), serveur.identifiantClient);
        QCOMPARE(demande.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded),
                 QStringLiteral("courrier.imap hors_ligne"));
        QVERIFY(essai.flux.interrogationPrevue());
        QCOMPARE(essai.flux.intervalle(), 5);

        serveur.approuverAppareil(essai.code(), Utilisateur);
        QVERIFY(essai.interroger());
        QCOMPARE(essai.accordee.size(), 1);
        QVERIFY(serveur.jetonRafraichissementValide(essai.accordee.first().first().toString()));
        QVERIFY(essai.echouee.isEmpty());
        QVERIFY(!essai.flux.enCours());
        QVERIFY(!essai.flux.interrogationPrevue());
        const QUrlQuery interrogation = serveur.requetes().constLast().champs;
        QCOMPARE(interrogation.queryItemValue(QStringLiteral("device_code")), QStringLiteral("appareil-1"));
        QCOMPARE(interrogation.queryItemValue(QStringLiteral("client_id")), serveur.identifiantClient);
        QCOMPARE(serveur.nombreDemandes(QString::fromLatin1(ServeurAutorisationTest::GrantAppareil)), 1);
    }

    // Until the user approves, each poll plans the next one at the provider's interval; slow_down
    // adds five seconds to it for good.
    void attente_data()
    {
        QTest::addColumn<QJsonValue>("intervalleAnnonce");
        QTest::addColumn<int>("intervalleRetenu");
        QTest::addColumn<bool>("ralentir");
        QTest::addColumn<int>("intervalleEnsuite");
        QTest::newRow("authorization_pending") << QJsonValue(5) << 5 << false << 5;
        QTest::newRow("intervalle du fournisseur") << QJsonValue(7) << 7 << false << 7;
        QTest::newRow("intervalle en chiffres") << QJsonValue(QStringLiteral("7")) << 7 << false << 7;
        QTest::newRow("slow_down") << QJsonValue(5) << 5 << true << 10;
        QTest::newRow("slow_down sur l'intervalle du fournisseur") << QJsonValue(7) << 7 << true << 12;
        // Anything but a number of seconds from 1 gets the usual five.
        QTest::newRow("intervalle nul") << QJsonValue(0) << 5 << false << 5;
        QTest::newRow("intervalle négatif") << QJsonValue(-1) << 5 << false << 5;
        QTest::newRow("intervalle mal formé") << QJsonValue(QStringLiteral("12x")) << 5 << false << 5;
        QTest::newRow("intervalle absent") << QJsonValue(QJsonValue::Undefined) << 5 << false << 5;
        // An hour at most: the poll timer counts in milliseconds.
        QTest::newRow("intervalle démesuré") << QJsonValue(100000000) << 3600 << true << 3600;
    }

    void attente()
    {
        QFETCH(QJsonValue, intervalleAnnonce);
        QFETCH(int, intervalleRetenu);
        QFETCH(bool, ralentir);
        QFETCH(int, intervalleEnsuite);
        ServeurAutorisationTest serveur;
        serveur.intervalleAppareil = intervalleAnnonce;
        Essai essai(serveur);
        QVERIFY(essai.codeAffiche());
        QCOMPARE(essai.flux.intervalle(), intervalleRetenu);
        if (ralentir)
            serveur.ralentirAppareil(essai.code());
        QVERIFY(essai.interroger());
        QCOMPARE(essai.enAttente.size(), 1);
        QCOMPARE(essai.flux.intervalle(), intervalleEnsuite);
        QVERIFY(essai.flux.interrogationPrevue());
        // The next pending answer keeps the interval as it is now.
        QVERIFY(essai.interroger());
        QCOMPARE(essai.enAttente.size(), 2);
        QCOMPARE(essai.flux.intervalle(), intervalleEnsuite);

        serveur.approuverAppareil(essai.code(), Utilisateur);
        QVERIFY(essai.interroger());
        QCOMPARE(essai.accordee.size(), 1);
        QVERIFY(essai.echouee.isEmpty());
        QCOMPARE(serveur.nombreDemandes(QString::fromLatin1(ServeurAutorisationTest::GrantAppareil)), 3);
    }

    // The user's refusal, a code that expired, and the provider's other refusals each end the
    // approval with their own message, and no poll follows.
    void echecs_data()
    {
        QTest::addColumn<QString>("geste");
        QTest::addColumn<QString>("message");
        QTest::newRow("access_denied") << "refuser" << "L'autorisation a été refusée.";
        QTest::newRow("expired_token") << "expirer" << "Le délai pour approuver Vigipost est écoulé : recommencez.";
        QTest::newRow("code déjà servi") << "servir"
                                         << "Le service d'autorisation a refusé la demande (invalid_grant).";
    }

    void echecs()
    {
        QFETCH(QString, geste);
        QFETCH(QString, message);
        ServeurAutorisationTest serveur;
        Essai essai(serveur);
        QVERIFY(essai.codeAffiche());
        if (geste == QLatin1String("refuser")) {
            serveur.refuserAppareil(essai.code());
        } else if (geste == QLatin1String("expirer")) {
            serveur.expirerAppareil(essai.code());
        } else {
            // Another program used the code first.
            serveur.approuverAppareil(essai.code(), Utilisateur);
            DemandeJeton autre;
            QSignalSpy repondu(&autre, &DemandeJeton::repondu);
            autre.envoyer(serveur.adresse(QStringLiteral("/jeton")),
                          {{QStringLiteral("grant_type"), QString::fromLatin1(AutorisationAppareil::GrantAppareil)},
                           {QStringLiteral("device_code"), QStringLiteral("appareil-1")},
                           {QStringLiteral("client_id"), serveur.identifiantClient}});
            QVERIFY(repondu.wait(10000));
        }
        QVERIFY(essai.interroger());
        QCOMPARE(essai.echouee.size(), 1);
        QCOMPARE(essai.echouee.first().first().toString(), message);
        QVERIFY(essai.accordee.isEmpty());
        QVERIFY(!essai.flux.enCours());
        QVERIFY(!essai.flux.interrogationPrevue());
    }

    // The code's life, as the provider gave it, bounds the wait even when the provider never says so.
    void delaiEcoule()
    {
        ServeurAutorisationTest serveur;
        Essai essai(serveur);
        QVERIFY(essai.codeAffiche());
        essai.flux.delaiEcoule();
        QCOMPARE(essai.echouee.size(), 1);
        QCOMPARE(essai.echouee.first().first().toString(),
                 QStringLiteral("Le délai pour approuver Vigipost est écoulé : recommencez."));
        QVERIFY(!essai.flux.interrogationPrevue());
        const qsizetype requetes = serveur.requetes().size();
        essai.flux.interroger();
        QVERIFY(!essai.flux.demande().enCours());
        QCOMPARE(serveur.requetes().size(), requetes);
    }

    // The code itself can be refused or out of reach: the approval ends before anything is shown.
    void demandeDeCodeEchouee_data()
    {
        QTest::addColumn<bool>("joignable");
        QTest::addColumn<QString>("message");
        QTest::newRow("client inconnu") << true << "Le service d'autorisation a refusé la demande (invalid_client).";
        QTest::newRow("injoignable") << false << "Le service d'autorisation est injoignable.";
    }

    void demandeDeCodeEchouee()
    {
        QFETCH(bool, joignable);
        QFETCH(QString, message);
        ServeurAutorisationTest serveur;
        ParametresOAuth2 parametres = serveur.parametres();
        parametres.identifiantClient = QStringLiteral("inconnu");
        if (!joignable) {
            // A port that nothing listens on any more.
            QTcpServer ferme;
            QVERIFY(ferme.listen(QHostAddress::LocalHost, 0));
            parametres.appareil = QUrl(QStringLiteral("http://127.0.0.1:%1/appareil").arg(ferme.serverPort()));
        }
        AutorisationAppareil flux;
        QSignalSpy codeRecu(&flux, &AutorisationAppareil::codeRecu);
        QSignalSpy echouee(&flux, &AutorisationAppareil::echouee);
        flux.demarrer(parametres, parametres.porteesPop3);
        QVERIFY(echouee.wait(10000));
        QCOMPARE(echouee.first().first().toString(), message);
        QVERIFY(codeRecu.isEmpty());
        QVERIFY(!flux.interrogationPrevue());
    }

    // Cancelling while a poll is under way: its answer reaches nobody, and nothing more is asked.
    void annuleeEnInterrogeant()
    {
        ServeurAutorisationTest serveur;
        Essai essai(serveur);
        QVERIFY(essai.codeAffiche());
        serveur.approuverAppareil(essai.code(), Utilisateur);
        // The server takes the poll and keeps its answer while the user cancels.
        serveur.setMuet(true);
        essai.flux.interroger();
        // A second tick meanwhile asks nothing more.
        essai.flux.interroger();
        QTRY_COMPARE(serveur.nombreDemandes(QString::fromLatin1(ServeurAutorisationTest::GrantAppareil)), 1);
        QVERIFY(essai.flux.demande().enCours());
        essai.flux.annuler();
        QVERIFY(!essai.flux.enCours());
        QVERIFY(!essai.flux.demande().enCours());
        QVERIFY(!essai.flux.interrogationPrevue());
        serveur.setMuet(false);
        essai.flux.interroger();
        QVERIFY(!essai.flux.demande().enCours());
        QCOMPARE(serveur.nombreDemandes(QString::fromLatin1(ServeurAutorisationTest::GrantAppareil)), 1);
        QVERIFY(essai.accordee.isEmpty());
        QVERIFY(essai.echouee.isEmpty());
        QVERIFY(essai.enAttente.isEmpty());
    }

    // Cancelling before the code has come: it is never shown, and nothing is polled.
    void annuleeAvantLeCode()
    {
        ServeurAutorisationTest serveur;
        Essai essai(serveur);
        essai.flux.annuler();
        // The server answers in order: once a later form has its answer, a code would have come.
        DemandeJeton suivante;
        QSignalSpy repondu(&suivante, &DemandeJeton::repondu);
        suivante.envoyer(serveur.adresse(QStringLiteral("/appareil")), DemandeJeton::Champs());
        QVERIFY(repondu.wait(10000));
        QVERIFY(essai.codeRecu.isEmpty());
        QVERIFY(essai.echouee.isEmpty());
        QVERIFY(!essai.flux.interrogationPrevue());
        QCOMPARE(serveur.nombreDemandes(QString::fromLatin1(ServeurAutorisationTest::GrantAppareil)), 0);
    }
};

QTEST_GUILESS_MAIN(TestAutorisationAppareil)
#include "tst_autorisationappareil.moc"
