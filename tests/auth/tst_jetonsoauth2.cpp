#include "auth/JetonsOAuth2.h"
#include "store/CleTrousseau.h"
#include "store/FichierComptes.h"
#include "tests/support/DocumentVerrouille.h"
#include "tests/support/FauxTrousseau.h"
#include "tests/support/ServeurAutorisationTest.h"

#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <optional>

namespace {

const QString Refresh = QStringLiteral("refresh_token");
const QString Section = QStringLiteral("Essai");
// Long enough for a loaded machine; a renewal that waits for it has gone wrong.
constexpr int DelaiLarge = 10000;

}

// The access tokens kept for the accounts that sign in by authorization, against the suite's
// local authorization server alone: when a token in memory serves and when it is renewed, where a
// rotated refresh token goes, and what each failure of the service gives.
class TestJetonsOAuth2 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void renouvellement_data();
    void renouvellement();
    void expiration_data();
    void expiration();
    void rotation_data();
    void rotation();
    void rotationNonEnregistree_data();
    void rotationNonEnregistree();
    void refus_data();
    void refus();
    void serviceInjoignable_data();
    void serviceInjoignable();
    void unRenouvellementALaFois_data();
    void unRenouvellementALaFois();

private:
    // A fresh refresh token for the account, in the file or in the keyring; returns it.
    QString ecrireCompte(bool dansLeTrousseau = false);
    Compte compte() const { return m_comptes->compte(Section); }
    // The refresh token where the account keeps it.
    QString jetonEnregistre() const;
    // Asks for the account's token: `reponse` gets the answer, unless `contexte` is gone by then.
    void lancer(const QString &rafraichissement, bool renouveler, QObject *contexte,
                std::optional<JetonsOAuth2::Reponse> &reponse, int delai = DelaiLarge);
    // Asks for the account's token and waits for the answer; nothing when none came in time.
    std::optional<JetonsOAuth2::Reponse> demander(const QString &rafraichissement, bool renouveler,
                                                   int delai = DelaiLarge);
    // The refresh tokens the server was sent, in order.
    QStringList rafraichissementsEnvoyes() const;
    // The next write of a rotated token fails: the program says so.
    void attendreEchecEcriture();

    std::unique_ptr<QTemporaryDir> m_dossier;
    std::unique_ptr<FichierComptes> m_comptes;
    std::unique_ptr<ServeurAutorisationTest> m_serveur;
    std::unique_ptr<JetonsOAuth2> m_jetons;
    std::unique_ptr<FauxTrousseau> m_trousseau;
    Trousseau *m_trousseauDuCompte = nullptr;
    // The provider's settings as the program read them: the test server's, unless a test changes
    // them.
    ParametresOAuth2 m_parametres;
};

void TestJetonsOAuth2::init()
{
    m_dossier = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dossier->isValid());
    m_comptes = std::make_unique<FichierComptes>(m_dossier->filePath(QStringLiteral("config.ini")));
    const QList<std::pair<QString, QString>> cles{
        {QStringLiteral("serveur"), QStringLiteral("127.0.0.1")},
        {QStringLiteral("utilisateur"), QStringLiteral("trois")},
        {QStringLiteral("authentification"), QStringLiteral("OAUTH2")},
        {QStringLiteral("fournisseur"), QStringLiteral("essai")},
    };
    for (const auto &[cle, valeur] : cles)
        QVERIFY(m_comptes->EcrireIni(Section, cle, valeur));
    m_serveur = std::make_unique<ServeurAutorisationTest>();
    m_trousseau = std::make_unique<FauxTrousseau>();
    m_trousseauDuCompte = nullptr;
    m_parametres = m_serveur->parametres();
    m_jetons = std::make_unique<JetonsOAuth2>(*m_comptes, [this](const QString &id) -> std::optional<ParametresOAuth2> {
        if (id != QLatin1String("essai"))
            return std::nullopt;
        return m_parametres;
    });
}

void TestJetonsOAuth2::cleanup()
{
    m_jetons.reset();
    m_trousseau.reset();
    m_serveur.reset();
}

QString TestJetonsOAuth2::ecrireCompte(bool dansLeTrousseau)
{
    const QString jeton = m_serveur->creerJetonRafraichissement(QStringLiteral("trois"));
    m_trousseauDuCompte = dansLeTrousseau ? m_trousseau.get() : nullptr;
    if (dansLeTrousseau)
        m_trousseau->entrees.insert(CleJetonTrousseau(compte()), jeton);
    else
        m_comptes->EcrireIni(Section, CleCompte::Jeton, jeton);
    return jeton;
}

QString TestJetonsOAuth2::jetonEnregistre() const
{
    return m_trousseauDuCompte ? m_trousseau->entrees.value(CleJetonTrousseau(compte()))
                               : m_comptes->LireIni(Section, CleCompte::Jeton);
}

void TestJetonsOAuth2::lancer(const QString &rafraichissement, bool renouveler, QObject *contexte,
                              std::optional<JetonsOAuth2::Reponse> &reponse, int delai)
{
    m_jetons->demander(compte(), rafraichissement, m_trousseauDuCompte, renouveler, delai, contexte,
                       [&reponse](const JetonsOAuth2::Reponse &donnee) { reponse = donnee; });
}

std::optional<JetonsOAuth2::Reponse> TestJetonsOAuth2::demander(const QString &rafraichissement, bool renouveler,
                                                                  int delai)
{
    QObject contexte;
    std::optional<JetonsOAuth2::Reponse> reponse;
    lancer(rafraichissement, renouveler, &contexte, reponse, delai);
    return QTest::qWaitFor([&reponse] { return reponse.has_value(); }, DelaiLarge) ? reponse : std::nullopt;
}

QStringList TestJetonsOAuth2::rafraichissementsEnvoyes() const
{
    QStringList jetons;
    for (const ServeurAutorisationTest::Requete &requete : m_serveur->requetes()) {
        if (requete.champs.queryItemValue(QStringLiteral("grant_type")) == Refresh)
            jetons << requete.champs.queryItemValue(Refresh, QUrl::FullyDecoded);
    }
    return jetons;
}

void TestJetonsOAuth2::attendreEchecEcriture()
{
    QTest::ignoreMessage(QtWarningMsg, "vigipost : le nouveau jeton d'autorisation du compte <Essai> n'a pas pu être "
                                       "enregistré ; il sert jusqu'à la fin de cette session.");
}

// A token in memory serves the next callers without asking the server, unless the caller says the
// mail server refused it, or the account was approved anew (another refresh token).
void TestJetonsOAuth2::renouvellement_data()
{
    QTest::addColumn<bool>("renouveler");
    QTest::addColumn<bool>("nouvelleApprobation");
    QTest::addColumn<bool>("nouveauJeton");
    QTest::newRow("en mémoire") << false << false << false;
    QTest::newRow("refusé par le serveur de courrier") << true << false << true;
    QTest::newRow("nouvelle approbation") << false << true << true;
}

void TestJetonsOAuth2::renouvellement()
{
    QFETCH(bool, renouveler);
    QFETCH(bool, nouvelleApprobation);
    QFETCH(bool, nouveauJeton);
    const QString donne = ecrireCompte();
    const auto premiere = demander(donne, false);
    QVERIFY(premiere);
    QVERIFY(premiere->texteErreur.isEmpty());
    QVERIFY(m_serveur->jetonAccesValide(premiere->jetonAcces));

    const QString rafraichissement = nouvelleApprobation ? ecrireCompte() : donne;
    const auto seconde = demander(rafraichissement, renouveler);
    QVERIFY(seconde);
    QVERIFY(seconde->texteErreur.isEmpty());
    QVERIFY(m_serveur->jetonAccesValide(seconde->jetonAcces));
    QCOMPARE(seconde->jetonAcces != premiere->jetonAcces, nouveauJeton);
    QStringList envoyes{donne};
    if (nouveauJeton)
        envoyes << rafraichissement;
    QCOMPARE(rafraichissementsEnvoyes(), envoyes);
}

// A token is renewed once less than the margin is left of the lifetime the server announced,
// whether it gave that lifetime as a number or as a string of digits; without one, it serves
// until the mail server refuses it.
void TestJetonsOAuth2::expiration_data()
{
    QTest::addColumn<qint64>("duree");
    QTest::addColumn<bool>("enTexte");
    QTest::addColumn<bool>("renouvele");
    QTest::newRow("une heure") << qint64(3600) << false << false;
    QTest::newRow("une heure, en texte") << qint64(3600) << true << false;
    QTest::newRow("une minute de plus que la marge") << JetonsOAuth2::MargeSecondes * 2 << false << false;
    QTest::newRow("la marge") << JetonsOAuth2::MargeSecondes << false << true;
    QTest::newRow("la marge, en texte") << JetonsOAuth2::MargeSecondes << true << true;
    QTest::newRow("moins que la marge") << JetonsOAuth2::MargeSecondes / 2 << false << true;
    QTest::newRow("déjà fini") << qint64(0) << false << true;
    QTest::newRow("sans durée") << qint64(-1) << false << false;
}

void TestJetonsOAuth2::expiration()
{
    QFETCH(qint64, duree);
    QFETCH(bool, enTexte);
    QFETCH(bool, renouvele);
    m_serveur->setDureeValidite(duree);
    m_serveur->setDureeValiditeEnTexte(enTexte);
    const QString donne = ecrireCompte();
    const auto premiere = demander(donne, false);
    QVERIFY(premiere);
    QVERIFY(premiere->texteErreur.isEmpty());
    const auto seconde = demander(donne, false);
    QVERIFY(seconde);
    QVERIFY(seconde->texteErreur.isEmpty());
    QCOMPARE(seconde->jetonAcces != premiere->jetonAcces, renouvele);
    QCOMPARE(m_serveur->nombreDemandes(Refresh), renouvele ? 2 : 1);
}

// A rotated refresh token is stored at once where the old one was, even when the caller that
// asked is gone; a caller still holding the old one renews with the new one, so the old one is
// never sent again.
void TestJetonsOAuth2::rotation_data()
{
    QTest::addColumn<bool>("dansLeTrousseau");
    QTest::addColumn<bool>("appelantParti");
    QTest::newRow("fichier") << false << false;
    QTest::newRow("trousseau") << true << false;
    QTest::newRow("fichier, appelant parti") << false << true;
    QTest::newRow("trousseau, appelant parti") << true << true;
}

void TestJetonsOAuth2::rotation()
{
    QFETCH(bool, dansLeTrousseau);
    QFETCH(bool, appelantParti);
    m_serveur->setRotation(true);
    const QString donne = ecrireCompte(dansLeTrousseau);
    auto contexte = std::make_unique<QObject>();
    std::optional<JetonsOAuth2::Reponse> reponse;
    lancer(donne, false, contexte.get(), reponse);
    if (appelantParti)
        contexte.reset();
    QTRY_VERIFY(jetonEnregistre() != donne);
    const QString tourne = jetonEnregistre();
    QCOMPARE(tourne, m_serveur->dernierJetonRafraichissement());
    QVERIFY(!m_serveur->jetonRafraichissementValide(donne));
    QCOMPARE(reponse.has_value(), !appelantParti);
    QCOMPARE(m_jetons->rafraichissementActuel(compte(), donne), tourne);
    if (dansLeTrousseau)
        QVERIFY(m_comptes->LireIni(Section, CleCompte::Jeton).isEmpty());

    const auto seconde = demander(donne, true);
    QVERIFY(seconde);
    QVERIFY(seconde->texteErreur.isEmpty());
    QVERIFY(m_serveur->jetonAccesValide(seconde->jetonAcces));
    QTRY_COMPARE(jetonEnregistre(), m_serveur->dernierJetonRafraichissement());
    QCOMPARE(rafraichissementsEnvoyes(), QStringList({donne, tourne}));
    // The approval as given still leads to its newest token, which the accounts page saves.
    QCOMPARE(m_jetons->rafraichissementActuel(compte(), donne), m_serveur->dernierJetonRafraichissement());
}

// A rotated refresh token that cannot be stored where the old one was. A failed write (the file
// locked, the keyring refusing) is the account's error, and is made again before the token
// serves, over the token still stored, which the next rotation replaces too. A file or keyring
// that holds an approval made meanwhile (which wins) or none (the account removed or moved) is
// left as it is, and the token serves. Memory keeps the new token for the rest of the run, since
// the old one no longer works.
void TestJetonsOAuth2::rotationNonEnregistree_data()
{
    QTest::addColumn<bool>("dansLeTrousseau");
    QTest::addColumn<QString>("obstacle");
    QTest::newRow("fichier verrouillé") << false << "verrou";
    QTest::newRow("écriture refusée par le trousseau") << true << "verrou";
    QTest::newRow("approbation faite entre-temps dans le fichier") << false << "approbation";
    QTest::newRow("approbation faite entre-temps dans le trousseau") << true << "approbation";
    QTest::newRow("compte supprimé du fichier entre-temps") << false << "suppression";
    QTest::newRow("compte supprimé ou déplacé dans le trousseau entre-temps") << true << "suppression";
}

void TestJetonsOAuth2::rotationNonEnregistree()
{
    QFETCH(bool, dansLeTrousseau);
    QFETCH(QString, obstacle);
    const bool echec = obstacle == QLatin1String("verrou");
    m_serveur->setRotation(true);
    const QString donne = ecrireCompte(dansLeTrousseau);
    std::unique_ptr<DocumentVerrouille> verrou;
    if (echec && dansLeTrousseau) {
        m_trousseau->ecrituresRefusees.insert(CleJetonTrousseau(compte()));
    } else if (echec) {
        verrou = std::make_unique<DocumentVerrouille>(m_comptes->chemin());
        if (!verrou->actif())
            QSKIP("Impossible ici d'empêcher le remplacement d'un fichier");
    }
    if (echec)
        attendreEchecEcriture();
    QObject contexte;
    std::optional<JetonsOAuth2::Reponse> reponse;
    lancer(donne, false, &contexte, reponse);
    // Meanwhile, while the renewal is under way.
    QString attendu = donne;
    if (obstacle == QLatin1String("approbation")) {
        attendu = ecrireCompte(dansLeTrousseau);
    } else if (obstacle == QLatin1String("suppression")) {
        attendu.clear();
        if (dansLeTrousseau)
            m_trousseau->entrees.remove(CleJetonTrousseau(compte()));
        else
            QVERIFY(m_comptes->EcrireIni(Section, CleCompte::Jeton, QString()));
    }
    QTRY_VERIFY(reponse);
    QCOMPARE(reponse->texteErreur,
             echec ? QStringLiteral(" [ERREUR: nouveau jeton d'autorisation non enregistré]") : QString());
    QCOMPARE(reponse->jetonAcces.isEmpty(), echec);
    const QString tourne = m_jetons->rafraichissementActuel(compte(), donne);
    QVERIFY(tourne != donne);
    QVERIFY(m_serveur->jetonRafraichissementValide(tourne));
    QCOMPARE(jetonEnregistre(), attendu);

    if (echec) {
        // Still impossible: still the account's error, and the server is not asked again.
        attendreEchecEcriture();
        const auto encore = demander(donne, false);
        QVERIFY(encore);
        QCOMPARE(encore->texteErreur, reponse->texteErreur);
        QCOMPARE(jetonEnregistre(), donne);
        verrou.reset();
        m_trousseau->ecrituresRefusees.clear();
    }
    const auto seconde = demander(donne, true);
    QVERIFY(seconde);
    QVERIFY(seconde->texteErreur.isEmpty());
    QVERIFY(m_serveur->jetonAccesValide(seconde->jetonAcces));
    QCOMPARE(rafraichissementsEnvoyes(), QStringList({donne, tourne}));
    QCOMPARE(jetonEnregistre(), echec ? m_serveur->dernierJetonRafraichissement() : attendu);
    QCOMPARE(m_trousseau->enAttente(), 0);
}

// The service refuses: a revoked approval (invalid_grant) asks the user to approve again, and
// memory forgets the account's token; any other refusal or an answer that is not one says that
// the service is in error. Either way nothing is stored.
void TestJetonsOAuth2::refus_data()
{
    QTest::addColumn<QString>("panne");
    QTest::addColumn<QString>("texte");
    QTest::addColumn<bool>("oublie");
    QTest::newRow("approbation révoquée") << "revocation" << JetonsOAuth2::TexteAutorisationExpiree << true;
    QTest::newRow("application inconnue") << "client" << JetonsOAuth2::TexteServiceEnErreur << false;
    QTest::newRow("pas un point d'accès") << "chemin" << JetonsOAuth2::TexteServiceEnErreur << false;
}

void TestJetonsOAuth2::refus()
{
    QFETCH(QString, panne);
    QFETCH(QString, texte);
    QFETCH(bool, oublie);
    const QString donne = ecrireCompte();
    const auto premiere = demander(donne, false);
    QVERIFY(premiere);
    QVERIFY(premiere->texteErreur.isEmpty());

    if (panne == QLatin1String("revocation"))
        m_serveur->revoquerJetonsRafraichissement();
    else if (panne == QLatin1String("client"))
        m_parametres.identifiantClient = QStringLiteral("inconnue-du-serveur");
    else
        m_parametres.jeton = m_serveur->adresse(QStringLiteral("/ailleurs"));
    const auto refusee = demander(donne, true);
    QVERIFY(refusee);
    QCOMPARE(refusee->texteErreur, texte);
    QVERIFY(refusee->jetonAcces.isEmpty());
    QCOMPARE(jetonEnregistre(), donne);

    // Without the mail server's refusal, memory still has a token, or has forgotten it.
    const int demandes = m_serveur->requetes().size();
    const auto suivante = demander(donne, false);
    QVERIFY(suivante);
    QCOMPARE(m_serveur->requetes().size() > demandes, oublie);
    QCOMPARE(suivante->texteErreur, oublie ? texte : QString());
    QCOMPARE(suivante->jetonAcces, oublie ? QString() : premiere->jetonAcces);
}

// A token endpoint that refuses connections, or that takes the form and never answers: the
// caller hears that the service is out of reach within the time it gave (far shorter than the
// default limit, which the wait would not outlast), and the approval is left as it was.
void TestJetonsOAuth2::serviceInjoignable_data()
{
    QTest::addColumn<bool>("muet");
    QTest::newRow("port fermé") << false;
    QTest::newRow("service muet") << true;
}

void TestJetonsOAuth2::serviceInjoignable()
{
    QFETCH(bool, muet);
    m_serveur->setMuet(muet);
    if (!muet) {
        QTcpServer ferme;
        QVERIFY(ferme.listen(QHostAddress::LocalHost, 0));
        m_parametres.jeton.setPort(ferme.serverPort());
    }
    const QString donne = ecrireCompte();
    const auto reponse = demander(donne, false, 300);
    QVERIFY2(reponse, "pas de réponse bien après le délai donné");
    QCOMPARE(reponse->texteErreur, JetonsOAuth2::TexteServiceInjoignable);
    QVERIFY(reponse->jetonAcces.isEmpty());
    QCOMPARE(m_serveur->requetes().size(), muet ? 1 : 0);
    QCOMPARE(jetonEnregistre(), donne);
    QVERIFY(m_serveur->jetonRafraichissementValide(donne));

    m_serveur->setMuet(false);
    m_parametres = m_serveur->parametres();
    const auto retour = demander(donne, false);
    QVERIFY(retour);
    QVERIFY(retour->texteErreur.isEmpty());
    QVERIFY(m_serveur->jetonAccesValide(retour->jetonAcces));
}

// Two callers of one account while its token is renewed: one request, whose answer both get. A
// second one would send the refresh token that the first one's rotation has just ended.
void TestJetonsOAuth2::unRenouvellementALaFois_data()
{
    QTest::addColumn<bool>("secondRenouvelle");
    QTest::addColumn<bool>("premierParti");
    QTest::newRow("deux appelants") << false << false;
    QTest::newRow("le second refusé par le serveur de courrier") << true << false;
    QTest::newRow("le premier parti") << false << true;
}

void TestJetonsOAuth2::unRenouvellementALaFois()
{
    QFETCH(bool, secondRenouvelle);
    QFETCH(bool, premierParti);
    m_serveur->setRotation(true);
    const QString donne = ecrireCompte();
    auto premierContexte = std::make_unique<QObject>();
    QObject secondContexte;
    std::optional<JetonsOAuth2::Reponse> premier;
    std::optional<JetonsOAuth2::Reponse> second;
    lancer(donne, false, premierContexte.get(), premier);
    lancer(donne, secondRenouvelle, &secondContexte, second);
    if (premierParti)
        premierContexte.reset();
    QTRY_VERIFY(second);
    QVERIFY(second->texteErreur.isEmpty());
    QVERIFY(m_serveur->jetonAccesValide(second->jetonAcces));
    QCOMPARE(premier.has_value(), !premierParti);
    if (premier)
        QCOMPARE(premier->jetonAcces, second->jetonAcces);
    QCOMPARE(rafraichissementsEnvoyes(), QStringList{donne});
    QCOMPARE(jetonEnregistre(), m_serveur->dernierJetonRafraichissement());
}

QTEST_GUILESS_MAIN(TestJetonsOAuth2)
#include "tst_jetonsoauth2.moc"
