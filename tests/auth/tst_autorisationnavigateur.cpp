#include "auth/AutorisationNavigateur.h"
#include "tests/support/ServeurAutorisationTest.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>
#include <memory>
#include <vector>

namespace {

// What the browser shows at the end of an address, redirections followed as a browser does.
struct Page
{
    int statut = 0;
    QString texte;
    QNetworkReply::NetworkError erreur = QNetworkReply::NoError;
};

Page naviguer(const QUrl &adresse)
{
    QNetworkAccessManager navigateur;
    std::unique_ptr<QNetworkReply> reponse(navigateur.get(QNetworkRequest(adresse)));
    QSignalSpy fini(reponse.get(), &QNetworkReply::finished);
    if (!fini.wait(10000))
        return Page();
    return Page{reponse->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                QString::fromUtf8(reponse->readAll()), reponse->error()};
}

QString parametre(const QUrl &adresse, const QString &nom)
{
    return QUrlQuery(adresse).queryItemValue(nom, QUrl::FullyDecoded);
}

// The listener's port no longer takes connections.
bool portFerme(quint16 port)
{
    QTcpSocket socket;
    QSignalSpy erreur(&socket, &QTcpSocket::errorOccurred);
    socket.connectToHost(QHostAddress::LocalHost, port);
    return erreur.wait(10000) && socket.error() == QAbstractSocket::ConnectionRefusedError;
}

struct Essai
{
    explicit Essai(ServeurAutorisationTest &serveur)
    {
        flux.demarrer(serveur.parametres(), serveur.parametres().porteesImap);
    }

    AutorisationNavigateur flux;
    QSignalSpy accordee{&flux, &AutorisationNavigateur::accordee};
    QSignalSpy echouee{&flux, &AutorisationNavigateur::echouee};
};

const QString FinPage = QStringLiteral(" Vous pouvez fermer cette page et revenir à Vigipost.");

}

// The code grant with PKCE: the browser sent to the provider's page, back to a listener of this
// machine only, the code exchanged with its proof, and a page that tells the user how it ended.
class TestAutorisationNavigateur : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The provider's page gets what the code grant and PKCE ask; the browser comes back, the code
    // goes to the token endpoint with its verifier, and the browser shows the success.
    void approuve()
    {
        ServeurAutorisationTest serveur;
        Essai essai(serveur);
        QVERIFY(essai.flux.ecoute());
        QCOMPARE(essai.flux.adresseEcoute(), QHostAddress(QHostAddress::LocalHost));
        const quint16 port = essai.flux.adresseRetour().port();
        QCOMPARE(essai.flux.adresseRetour(), QUrl(QStringLiteral("http://127.0.0.1:%1/").arg(port)));

        const Page page = naviguer(essai.flux.adresseNavigateur());
        QCOMPARE(page.statut, 200);
        QVERIFY2(page.texte.contains(QStringLiteral("Vigipost est autorisé.") + FinPage), qPrintable(page.texte));
        QVERIFY(page.texte.contains(QStringLiteral("<html lang=\"fr\">")));
        QCOMPARE(essai.accordee.size(), 1);
        QVERIFY(serveur.jetonRafraichissementValide(essai.accordee.first().first().toString()));
        QVERIFY(essai.echouee.isEmpty());

        const QUrlQuery autorisation = serveur.derniereAutorisation();
        const auto champ = [&autorisation](const char *nom) {
            return autorisation.queryItemValue(QString::fromLatin1(nom), QUrl::FullyDecoded);
        };
        QCOMPARE(champ("response_type"), QStringLiteral("code"));
        QCOMPARE(champ("client_id"), serveur.identifiantClient);
        QCOMPARE(champ("redirect_uri"), QStringLiteral("http://127.0.0.1:%1/").arg(port));
        QCOMPARE(champ("scope"), QStringLiteral("courrier.imap hors_ligne"));
        QCOMPARE(champ("code_challenge_method"), QStringLiteral("S256"));
        QCOMPARE(champ("code_challenge").size(), 43);
        QVERIFY(champ("state").size() >= 32);
        // The verifier never goes to the browser.
        const QUrlQuery echange = serveur.requetes().constLast().champs;
        QCOMPARE(echange.queryItemValue(QStringLiteral("grant_type")), QStringLiteral("authorization_code"));
        QVERIFY(!autorisation.toString().contains(echange.queryItemValue(QStringLiteral("code_verifier"))));
        QCOMPARE(echange.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded), champ("redirect_uri"));

        // One answer only: the listener is gone.
        QVERIFY(!essai.flux.ecoute());
        QVERIFY(!essai.flux.enCours());
        QVERIFY(portFerme(port));
    }

    // The one who asked may end the approval's object as soon as it has the token: the browser
    // still gets its page.
    void pageApresFin()
    {
        ServeurAutorisationTest serveur;
        auto *flux = new AutorisationNavigateur;
        connect(flux, &AutorisationNavigateur::accordee, flux, &QObject::deleteLater);
        QSignalSpy detruit(flux, &QObject::destroyed);
        flux->demarrer(serveur.parametres(), serveur.parametres().porteesImap);
        const Page page = naviguer(flux->adresseNavigateur());
        QVERIFY2(page.texte.contains(QStringLiteral("Vigipost est autorisé.")), qPrintable(page.texte));
        QCOMPARE(detruit.size(), 1);
    }

    // Each run has its own state and verifier.
    void etatsDifferents()
    {
        ServeurAutorisationTest serveur;
        Essai premier(serveur);
        Essai second(serveur);
        const QUrl a = premier.flux.adresseNavigateur();
        const QUrl b = second.flux.adresseNavigateur();
        QVERIFY(parametre(a, QStringLiteral("state")) != parametre(b, QStringLiteral("state")));
        QVERIFY(parametre(a, QStringLiteral("code_challenge")) != parametre(b, QStringLiteral("code_challenge")));
        QVERIFY(premier.flux.adresseRetour().port() != second.flux.adresseRetour().port());
    }

    // A request that does not carry this run's state is refused, with a page that says so; the
    // code it carries goes nowhere and the listener still waits for the real answer.
    void etatIncorrect_data()
    {
        QTest::addColumn<QString>("requete");
        QTest::newRow("autre état") << "?code=code-99&state=faux";
        QTest::newRow("sans état") << "?code=code-99";
        QTest::newRow("erreur sans état") << "?error=access_denied";
    }

    void etatIncorrect()
    {
        QFETCH(QString, requete);
        ServeurAutorisationTest serveur;
        Essai essai(serveur);
        const Page refus = naviguer(QUrl(essai.flux.adresseRetour().toString() + requete));
        QCOMPARE(refus.statut, 400);
        QVERIFY2(refus.texte.contains(QStringLiteral("ne correspond pas à la demande d'autorisation de Vigipost")),
                 qPrintable(refus.texte));
        QVERIFY(essai.accordee.isEmpty());
        QVERIFY(essai.echouee.isEmpty());
        QCOMPARE(serveur.nombreDemandes(QStringLiteral("authorization_code")), 0);
        QVERIFY(essai.flux.ecoute());

        const Page page = naviguer(essai.flux.adresseNavigateur());
        QVERIFY(page.texte.contains(QStringLiteral("Vigipost est autorisé.")));
        QCOMPARE(essai.accordee.size(), 1);
    }

    // Another address of the listener (the browser's icon) is no answer.
    void autreChemin()
    {
        ServeurAutorisationTest serveur;
        Essai essai(serveur);
        const QUrl icone(essai.flux.adresseRetour().toString() + QStringLiteral("favicon.ico"));
        QCOMPARE(naviguer(icone).statut, 404);
        QVERIFY(essai.flux.ecoute());
        QVERIFY(essai.echouee.isEmpty());
    }

    // The browser's request is read up to 16 KiB: a longer one is closed unanswered and the code
    // it carries goes nowhere; the listener still waits for the real answer.
    void requeteTropLongue_data()
    {
        QTest::addColumn<int>("taille"); // of the whole request
        QTest::addColumn<bool>("lue");
        QTest::newRow("à la limite") << int(AutorisationNavigateur::TailleMaximaleRequete) << true;
        QTest::newRow("un octet de trop") << int(AutorisationNavigateur::TailleMaximaleRequete) + 1 << false;
        QTest::newRow("quatre mégaoctets") << 4 * 1024 * 1024 << false;
    }

    void requeteTropLongue()
    {
        QFETCH(int, taille);
        QFETCH(bool, lue);
        ServeurAutorisationTest serveur;
        Essai essai(serveur);
        // A code the provider never gave, with the right state: read, it is exchanged and refused.
        const QByteArray debut = "GET /?code=code-99&state="
                                 + parametre(essai.flux.adresseNavigateur(), QStringLiteral("state")).toLatin1()
                                 + " HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Remplissage: ";
        const QByteArray fin = "\r\n\r\n";
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, essai.flux.adresseRetour().port());
        socket.write(debut + QByteArray(taille - debut.size() - fin.size(), 'x') + fin);
        if (lue) {
            QTRY_COMPARE(essai.echouee.size(), 1);
            QCOMPARE(serveur.nombreDemandes(QStringLiteral("authorization_code")), 1);
            return;
        }
        QTRY_COMPARE(socket.state(), QAbstractSocket::UnconnectedState);
        QCOMPARE(socket.readAll(), QByteArray());
        QCOMPARE(serveur.nombreDemandes(QStringLiteral("authorization_code")), 0);
        QVERIFY(essai.echouee.isEmpty());
        QVERIFY(essai.flux.ecoute());
        QVERIFY(naviguer(essai.flux.adresseNavigateur()).texte.contains(QStringLiteral("Vigipost est autorisé.")));
        QCOMPARE(essai.accordee.size(), 1);
    }

    // Another program of this machine cannot keep the listener busy: past a few connections it
    // stops listening, and the browser's answer on one already taken still counts.
    void connexionsLimitees()
    {
        ServeurAutorisationTest serveur;
        Essai essai(serveur);
        const quint16 port = essai.flux.adresseRetour().port();
        std::vector<std::unique_ptr<QTcpSocket>> connexions;
        for (int n = 0; n < AutorisationNavigateur::NombreMaximalConnexions; ++n) {
            QVERIFY(essai.flux.ecoute());
            connexions.push_back(std::make_unique<QTcpSocket>());
            connexions.back()->connectToHost(QHostAddress::LocalHost, port);
            QTRY_COMPARE(connexions.back()->state(), QAbstractSocket::ConnectedState);
        }
        QTRY_VERIFY(!essai.flux.ecoute());
        QVERIFY(portFerme(port));
        QVERIFY(essai.echouee.isEmpty());

        connexions.back()->write("GET /?code=code-99&state="
                                 + parametre(essai.flux.adresseNavigateur(), QStringLiteral("state")).toLatin1()
                                 + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n");
        QTRY_COMPARE(essai.echouee.size(), 1);
        QCOMPARE(essai.echouee.first().first().toString(),
                 QStringLiteral("Le service d'autorisation a refusé la demande (invalid_grant)."));
    }

    // The user refuses at the provider's page, or the provider refuses the code: the browser and
    // the program both say so, and the listener is gone.
    void echecs_data()
    {
        QTest::addColumn<bool>("refusDuNavigateur");
        QTest::addColumn<QString>("message");
        QTest::newRow("access_denied") << true << "L'autorisation a été refusée.";
        QTest::newRow("code refusé") << false << "Le service d'autorisation a refusé la demande (invalid_grant).";
    }

    void echecs()
    {
        QFETCH(bool, refusDuNavigateur);
        QFETCH(QString, message);
        ServeurAutorisationTest serveur;
        Essai essai(serveur);
        Page page;
        if (refusDuNavigateur) {
            serveur.setAutorisationAccordee(false);
            page = naviguer(essai.flux.adresseNavigateur());
        } else {
            // A code the provider never gave, with the right state.
            QUrl retour = essai.flux.adresseRetour();
            retour.setQuery(QStringLiteral("code=code-99&state=")
                            + parametre(essai.flux.adresseNavigateur(), QStringLiteral("state")));
            page = naviguer(retour);
        }
        QCOMPARE(page.statut, 200);
        QVERIFY2(page.texte.contains(QStringLiteral("Vigipost n'a pas été autorisé : ") + message.toHtmlEscaped() + FinPage),
                 qPrintable(page.texte));
        QCOMPARE(essai.echouee.size(), 1);
        QCOMPARE(essai.echouee.first().first().toString(), message);
        QVERIFY(essai.accordee.isEmpty());
        QVERIFY(!essai.flux.ecoute());
        QCOMPARE(serveur.nombreDemandes(QStringLiteral("authorization_code")), refusDuNavigateur ? 0 : 1);
    }

    // The provider's error comes back to the program's words only as an error code: markup, control
    // characters or an endless text become a generic word.
    void erreurDuFournisseur_data()
    {
        QTest::addColumn<QString>("erreur");
        QTest::addColumn<QString>("motif");
        QTest::newRow("code") << "server_error" << "server_error";
        QTest::newRow("balises") << "<img src='file:///etc/passwd'><b>x</b>" << "<img src='file:///etc/passwd'><b>x</b>";
        QTest::newRow("guillemet") << "mauvais\"code" << "motif illisible";
        QTest::newRow("retour à la ligne") << "a\nb" << "motif illisible";
        QTest::newRow("hors ASCII") << "refusé" << "motif illisible";
        QTest::newRow("trop long") << QString(101, QLatin1Char('x')) << "motif illisible";
    }

    void erreurDuFournisseur()
    {
        QFETCH(QString, erreur);
        QFETCH(QString, motif);
        ServeurAutorisationTest serveur;
        Essai essai(serveur);
        QUrl retour = essai.flux.adresseRetour();
        const QString etat = parametre(essai.flux.adresseNavigateur(), QStringLiteral("state"));
        retour.setQuery(QStringLiteral("error=") + QString::fromLatin1(QUrl::toPercentEncoding(erreur))
                        + QStringLiteral("&state=") + QString::fromLatin1(QUrl::toPercentEncoding(etat)));
        naviguer(retour);
        QCOMPARE(essai.echouee.size(), 1);
        QCOMPARE(essai.echouee.first().first().toString(),
                 QStringLiteral("Le service d'autorisation a refusé la demande (%1).").arg(motif));
    }

    // Cancelled while the user is at the provider's page: the browser finds nobody, and nothing is
    // exchanged or signalled.
    void annuleeEnAttendant()
    {
        ServeurAutorisationTest serveur;
        Essai essai(serveur);
        const quint16 port = essai.flux.adresseRetour().port();
        const QUrl pageFournisseur = essai.flux.adresseNavigateur();
        essai.flux.annuler();
        QVERIFY(!essai.flux.ecoute());
        QVERIFY(portFerme(port));
        const Page page = naviguer(pageFournisseur);
        QCOMPARE(page.erreur, QNetworkReply::ConnectionRefusedError);
        QVERIFY(essai.accordee.isEmpty());
        QVERIFY(essai.echouee.isEmpty());
        QCOMPARE(serveur.nombreDemandes(QStringLiteral("authorization_code")), 0);
    }

    // Cancelled while the code is being exchanged: its answer reaches nobody.
    void annuleePendantEchange()
    {
        ServeurAutorisationTest serveur;
        serveur.setMuet(true);
        Essai essai(serveur);
        QNetworkAccessManager navigateur;
        std::unique_ptr<QNetworkReply> reponse(navigateur.get(QNetworkRequest(essai.flux.adresseNavigateur())));
        // Muted, the server does not even answer the browser: it plays its redirection by hand.
        QTRY_COMPARE(serveur.requetes().size(), 1);
        reponse.reset();
        QUrl retour = essai.flux.adresseRetour();
        retour.setQuery(QStringLiteral("code=code-1&state=")
                        + parametre(essai.flux.adresseNavigateur(), QStringLiteral("state")));
        std::unique_ptr<QNetworkReply> retourNavigateur(navigateur.get(QNetworkRequest(retour)));
        QTRY_COMPARE(serveur.requetes().size(), 2);
        QVERIFY(essai.flux.demande().enCours());
        essai.flux.annuler();
        QVERIFY(!essai.flux.demande().enCours());
        QSignalSpy fini(retourNavigateur.get(), &QNetworkReply::finished);
        QVERIFY(fini.wait(10000));
        QVERIFY(essai.accordee.isEmpty());
        QVERIFY(essai.echouee.isEmpty());
    }

    // The time given to the user ends the wait.
    void delaiEcoule()
    {
        ServeurAutorisationTest serveur;
        Essai essai(serveur);
        essai.flux.delaiEcoule();
        QCOMPARE(essai.echouee.size(), 1);
        QCOMPARE(essai.echouee.first().first().toString(),
                 QStringLiteral("Le délai pour approuver Vigipost est écoulé : recommencez."));
        QVERIFY(!essai.flux.ecoute());
    }
};

QTEST_GUILESS_MAIN(TestAutorisationNavigateur)
#include "tst_autorisationnavigateur.moc"
