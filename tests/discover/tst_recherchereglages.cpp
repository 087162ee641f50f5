#include "discover/AdresseCourriel.h"
#include "discover/ChoixReglage.h"
#include "discover/Fournisseurs.h"
#include "discover/RechercheReglages.h"
#include "discover/SourceFournisseurConnu.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

namespace {

using Protocole = ConnexionCompte::Protocole;
using Securite = ConnexionCompte::Securite;

const QString Fixtures = QStringLiteral(VIGIPOST_FIXTURES "/fournisseurs/");

ReglageTrouve offre(Protocole protocole, Securite securite, const QString &serveur)
{
    ReglageTrouve reglage;
    reglage.protocole = protocole;
    reglage.securite = securite;
    reglage.serveur = serveur;
    reglage.port = 1;
    return reglage;
}

AdresseCourriel adresse(const QString &texte)
{
    QString erreur;
    return AdresseCourriel::lire(texte, erreur).value_or(AdresseCourriel());
}

// A source that answers only when told, and says what it was asked.
class FausseSource : public SourceReglages
{
public:
    void chercher(const AdresseCourriel &adresse) override { demandes.append(adresse.complete); }
    void annuler() override { ++annulations; }

    QStringList demandes;
    int annulations = 0;
};

}

Q_DECLARE_METATYPE(QList<ReglageTrouve>)

// Finding an address's settings: the address read, the sources asked in order under one time
// limit, the way proposed among those offered, and the known providers as the first source.
class TestRechercheReglages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lectureAdresse_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("partieLocale"); // empty when refused
        QTest::addColumn<QString>("domaine");
        QTest::newRow("simple") << "prenom.nom@orange.fr" << "prenom.nom" << "orange.fr";
        QTest::newRow("blancs et majuscules") << "  Jean+Tri@Free.FR " << "Jean+Tri" << "free.fr";
        QTest::newRow("domaine accentue") << "jean@café.exemple" << "jean" << "café.exemple";
        QTest::newRow("vide") << "" << "" << "";
        QTest::newRow("sans arobase") << "prenom.orange.fr" << "" << "";
        QTest::newRow("deux arobases") << "a@b@orange.fr" << "" << "";
        QTest::newRow("sans partie locale") << "@orange.fr" << "" << "";
        QTest::newRow("sans domaine") << "jean@" << "" << "";
        QTest::newRow("domaine sans point") << "jean@localhost" << "" << "";
        QTest::newRow("espace") << "jean dupont@orange.fr" << "" << "";
        QTest::newRow("chevrons") << "<jean@orange.fr>" << "" << "";
        QTest::newRow("domaine avec point final") << "jean@orange.fr." << "" << "";
        QTest::newRow("domaine avec tiret en tete") << "jean@-orange.fr" << "" << "";
        QTest::newRow("partie locale trop longue") << QString(65, QLatin1Char('a')) + "@orange.fr" << "" << "";
    }

    void lectureAdresse()
    {
        QFETCH(QString, texte);
        QFETCH(QString, partieLocale);
        QFETCH(QString, domaine);
        QString erreur = QStringLiteral("ancienne");
        const auto lue = AdresseCourriel::lire(texte, erreur);
        QCOMPARE(bool(lue), !partieLocale.isEmpty());
        if (lue) {
            QCOMPARE(lue->complete, texte.trimmed());
            QCOMPARE(lue->partieLocale, partieLocale);
            QCOMPARE(lue->domaine, domaine);
            QCOMPARE(erreur, QString());
        } else if (texte.isEmpty()) {
            QCOMPARE(erreur, QStringLiteral("Vous devez spécifier une adresse e-mail. (ex: jean.dupont@exemple.fr)"));
        } else {
            QCOMPARE(erreur, QStringLiteral("L'adresse e-mail <") + texte.trimmed()
                                 + QStringLiteral("> est incorrecte. (ex: jean.dupont@exemple.fr)"));
        }
    }

    // IMAP before POP3, then SSL/TLS before STARTTLS, then the source's order; never clear text.
    void choix_data()
    {
        QTest::addColumn<QList<ReglageTrouve>>("offres");
        QTest::addColumn<QString>("choisi"); // empty when none may be proposed
        const auto pop3Ssl = offre(Protocole::Pop3, Securite::Ssl, "pop3-ssl");
        const auto pop3StartTls = offre(Protocole::Pop3, Securite::StartTls, "pop3-starttls");
        const auto imapSsl = offre(Protocole::Imap, Securite::Ssl, "imap-ssl");
        const auto imapStartTls = offre(Protocole::Imap, Securite::StartTls, "imap-starttls");
        const auto imapClair = offre(Protocole::Imap, Securite::Aucune, "imap-clair");
        const auto pop3Clair = offre(Protocole::Pop3, Securite::Aucune, "pop3-clair");
        QTest::newRow("rien") << QList<ReglageTrouve>() << "";
        QTest::newRow("imap avant pop3") << QList{pop3Ssl, imapStartTls} << "imap-starttls";
        QTest::newRow("ssl avant starttls") << QList{imapStartTls, pop3Ssl, imapSsl} << "imap-ssl";
        QTest::newRow("pop3 ssl avant starttls") << QList{pop3StartTls, pop3Ssl} << "pop3-ssl";
        QTest::newRow("jamais en clair") << QList{imapClair, pop3StartTls} << "pop3-starttls";
        QTest::newRow("seulement en clair") << QList{imapClair, pop3Clair} << "";
        QTest::newRow("ordre de la source a egalite")
            << QList{offre(Protocole::Imap, Securite::Ssl, "premier"), offre(Protocole::Imap, Securite::Ssl, "second")}
            << "premier";
    }

    void choix()
    {
        QFETCH(QList<ReglageTrouve>, offres);
        QFETCH(QString, choisi);
        const auto reglage = choisirReglage(offres);
        QCOMPARE(reglage ? reglage->serveur : QString(), choisi);
    }

    // A known provider's servers for an address, the user name filled from its pattern.
    void fournisseurConnu_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("serveur"); // empty when nothing is found
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("utilisateur");
        QTest::addColumn<bool>("oauth2Seulement");
        QTest::newRow("imap et pop3") << "Jean.Dupont@Alpha.exemple" << "imap.alpha.exemple" << 993
                                      << "Jean.Dupont@Alpha.exemple" << false;
        QTest::newRow("domaine en majuscules dans le fichier") << "jean@alpha-ancien.exemple" << "imap.alpha.exemple"
                                                                << 993 << "jean@alpha-ancien.exemple" << false;
        QTest::newRow("pop3 starttls seul") << "jean.dupont@beta.exemple" << "pop.beta.exemple" << 110 << "jean.dupont"
                                            << false;
        QTest::newRow("autorisation seulement") << "jean@delta.exemple" << "imap.delta.exemple" << 993
                                                << "jean@delta.exemple" << true;
        QTest::newRow("domaine inconnu") << "jean@inconnu.exemple" << "" << 0 << "" << false;
        QTest::newRow("sous-domaine") << "jean@mail.alpha.exemple" << "" << 0 << "" << false;
    }

    void fournisseurConnu()
    {
        QFETCH(QString, adresse);
        QFETCH(QString, serveur);
        QFETCH(int, port);
        QFETCH(QString, utilisateur);
        QFETCH(bool, oauth2Seulement);
        // The table alone: the other sources would ask the network.
        auto *recherche = new RechercheReglages(
            {new SourceFournisseurConnu(Fournisseurs::charger(Fixtures + "livre.json", QString()))}, this);
        QSignalSpy trouve(recherche, &RechercheReglages::trouve);
        QSignalSpy rien(recherche, &RechercheReglages::rienTrouve);
        recherche->demarrer(::adresse(adresse));
        QTRY_COMPARE(trouve.size() + rien.size(), 1);
        QCOMPARE(trouve.size(), serveur.isEmpty() ? 0 : 1);
        if (!serveur.isEmpty()) {
            const auto reglage = trouve.first().first().value<ReglageTrouve>();
            QCOMPARE(reglage.serveur, serveur);
            QCOMPARE(int(reglage.port), port);
            QCOMPARE(reglage.utilisateur, utilisateur);
            QCOMPARE(reglage.origine, QStringLiteral("fournisseur connu"));
            QCOMPARE(reglage.oauth2Seulement, oauth2Seulement);
            QVERIFY(!reglage.aConfirmer);
        }
        QVERIFY(!recherche->enCours());
        delete recherche;
    }

    // The sources are asked in order; the first that offers a way it may propose wins, and the
    // later ones are never asked.
    void chaineDesSources()
    {
        auto *premiere = new FausseSource;
        auto *deuxieme = new FausseSource;
        auto *troisieme = new FausseSource;
        RechercheReglages recherche({premiere, deuxieme, troisieme});
        QSignalSpy trouve(&recherche, &RechercheReglages::trouve);
        QSignalSpy rien(&recherche, &RechercheReglages::rienTrouve);
        recherche.demarrer(adresse(QStringLiteral("jean@exemple.fr")));
        // Never an answer, nor a source asked, before the start has returned.
        QCOMPARE(premiere->demandes.size(), 0);
        QTRY_COMPARE(premiere->demandes, QStringList{QStringLiteral("jean@exemple.fr")});
        Q_EMIT premiere->rienTrouve();
        QCOMPARE(deuxieme->demandes.size(), 1);
        // Only clear text: not proposed, the next source is asked.
        Q_EMIT deuxieme->trouve({offre(Protocole::Imap, Securite::Aucune, "clair")});
        QCOMPARE(troisieme->demandes.size(), 1);
        QCOMPARE(trouve.size(), 0);
        Q_EMIT troisieme->trouve({offre(Protocole::Pop3, Securite::Ssl, "pop"), offre(Protocole::Imap, Securite::Ssl, "imap")});
        QCOMPARE(trouve.size(), 1);
        QCOMPARE(trouve.first().first().value<ReglageTrouve>().serveur, QStringLiteral("imap"));
        QVERIFY(!recherche.enCours());
        QVERIFY(!recherche.findChild<QTimer *>(QStringLiteral("limite"))->isActive());
        // A late answer of a source that already spoke changes nothing.
        Q_EMIT premiere->trouve({offre(Protocole::Imap, Securite::Ssl, "tard")});
        QCOMPARE(trouve.size(), 1);
        QCOMPARE(rien.size(), 0);
    }

    void aucuneSourceNeTrouve()
    {
        auto *premiere = new FausseSource;
        auto *deuxieme = new FausseSource;
        RechercheReglages recherche({premiere, deuxieme});
        QSignalSpy trouve(&recherche, &RechercheReglages::trouve);
        QSignalSpy rien(&recherche, &RechercheReglages::rienTrouve);
        recherche.demarrer(adresse(QStringLiteral("jean@exemple.fr")));
        QTRY_COMPARE(premiere->demandes.size(), 1);
        Q_EMIT premiere->rienTrouve();
        Q_EMIT deuxieme->trouve({});
        QCOMPARE(rien.size(), 1);
        QCOMPARE(trouve.size(), 0);
        QVERIFY(!recherche.enCours());
    }

    // 15 s over the whole search, each source with its own share of what is left: one that never
    // answers is stopped when its share is up and the next one is asked, so that a host that
    // swallows packets keeps none of the later sources from running.
    void partsDuDelai()
    {
        auto *premiere = new FausseSource;
        auto *muette = new FausseSource;
        auto *derniere = new FausseSource;
        RechercheReglages recherche({premiere, muette, derniere});
        QSignalSpy trouve(&recherche, &RechercheReglages::trouve);
        QSignalSpy rien(&recherche, &RechercheReglages::rienTrouve);
        auto *limite = recherche.findChild<QTimer *>(QStringLiteral("limite"));
        QVERIFY(limite->isSingleShot());
        recherche.demarrer(adresse(QStringLiteral("jean@exemple.fr")));
        QTRY_COMPARE(premiere->demandes.size(), 1);
        QVERIFY(limite->isActive());
        QVERIFY2(limite->interval() > 4500 && limite->interval() <= 5000, qPrintable(QString::number(limite->interval())));
        // A quick answer leaves its time to the sources after it.
        Q_EMIT premiere->rienTrouve();
        QCOMPARE(muette->demandes.size(), 1);
        QVERIFY2(limite->interval() > 7000 && limite->interval() <= 7500, qPrintable(QString::number(limite->interval())));
        Q_EMIT limite->timeout({});
        QCOMPARE(muette->annulations, 1);
        QCOMPARE(derniere->demandes.size(), 1);
        QVERIFY(limite->isActive());
        QVERIFY(recherche.enCours());
        Q_EMIT derniere->trouve({offre(Protocole::Imap, Securite::Ssl, "apres la muette")});
        QCOMPARE(trouve.size(), 1);
        QCOMPARE(trouve.first().first().value<ReglageTrouve>().serveur, QStringLiteral("apres la muette"));
        QCOMPARE(rien.size(), 0);
        QVERIFY(!limite->isActive());
        // The silent one speaking late changes nothing.
        Q_EMIT muette->trouve({offre(Protocole::Imap, Securite::Ssl, "trop tard")});
        QCOMPARE(trouve.size(), 1);
    }

    // When the last source's share is up, it stops and nothing was found; nothing follows.
    void limiteDeTemps()
    {
        auto *premiere = new FausseSource;
        auto *lente = new FausseSource;
        RechercheReglages recherche({premiere, lente});
        QSignalSpy trouve(&recherche, &RechercheReglages::trouve);
        QSignalSpy rien(&recherche, &RechercheReglages::rienTrouve);
        auto *limite = recherche.findChild<QTimer *>(QStringLiteral("limite"));
        recherche.demarrer(adresse(QStringLiteral("jean@exemple.fr")));
        QTRY_COMPARE(premiere->demandes.size(), 1);
        Q_EMIT premiere->rienTrouve();
        QVERIFY(limite->isActive());
        QVERIFY(limite->interval() > 14000 && limite->interval() <= 15000);
        Q_EMIT limite->timeout({});
        QCOMPARE(rien.size(), 1);
        QCOMPARE(lente->annulations, 1);
        QCOMPARE(premiere->annulations, 0);
        QVERIFY(!recherche.enCours());
        QVERIFY(!limite->isActive());
        Q_EMIT lente->trouve({offre(Protocole::Imap, Securite::Ssl, "trop tard")});
        QCOMPARE(trouve.size(), 0);
        QCOMPARE(rien.size(), 1);
    }

    // Cancelled, a search says nothing more, even of a start that was only queued; a new start
    // abandons the search under way.
    void annulation()
    {
        auto *source = new FausseSource;
        RechercheReglages recherche({source});
        QSignalSpy trouve(&recherche, &RechercheReglages::trouve);
        QSignalSpy rien(&recherche, &RechercheReglages::rienTrouve);
        recherche.demarrer(adresse(QStringLiteral("jean@exemple.fr")));
        recherche.annuler();
        QVERIFY(!recherche.enCours());
        QVERIFY(!recherche.findChild<QTimer *>(QStringLiteral("limite"))->isActive());
        QCoreApplication::processEvents();
        QCOMPARE(source->demandes.size(), 0);

        recherche.demarrer(adresse(QStringLiteral("jean@exemple.fr")));
        QTRY_COMPARE(source->demandes.size(), 1);
        recherche.demarrer(adresse(QStringLiteral("paul@exemple.fr")));
        QCOMPARE(source->annulations, 1);
        QTRY_COMPARE(source->demandes.size(), 2);
        QCOMPARE(source->demandes.last(), QStringLiteral("paul@exemple.fr"));
        recherche.annuler();
        QCOMPARE(source->annulations, 2);
        recherche.delaiEcoule();
        QCOMPARE(trouve.size(), 0);
        QCOMPARE(rien.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestRechercheReglages)
#include "tst_recherchereglages.moc"
