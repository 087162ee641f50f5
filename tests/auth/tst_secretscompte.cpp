#include "auth/SecretsCompte.h"
#include "store/CleTrousseau.h"
#include "store/Reglages.h"
#include "tests/support/FauxTrousseau.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

// Where an account's secrets end up once the accounts page saved or removed it: the keyring entries
// that it no longer uses go, the refresh token follows it to a new key, and a keyring that fails on
// the way keeps what it had and is reported in the user's words.
class TestSecretsCompte : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void apresModification_data();
    void apresModification();
    void jetonDeplace_data();
    void jetonDeplace();
    void jetonApprouve_data();
    void jetonApprouve();
    void suppression_data();
    void suppression();
};

namespace {

using Authentification = ConnexionCompte::Authentification;

const QString PasseGarde = QStringLiteral("passe-garde");
const QString JetonGarde = QStringLiteral("jeton-garde");

Compte compte(const QString &serveur, Authentification facon, const QString &passe = QString(),
              const QString &jeton = QString())
{
    Compte resultat{QStringLiteral("Courrier"), serveur, QStringLiteral("jean"), passe, QString(), QStringLiteral("OUI"),
                    QStringLiteral("SSL"), QString(), QString(), QStringLiteral("IMAP")};
    if (facon != Authentification::Passe) {
        resultat.authentification = ConnexionCompte::texteAuthentification(facon);
        resultat.fournisseur = QStringLiteral("essai");
    }
    resultat.jeton = jeton;
    return resultat;
}

// Made when asked, not before the program starts: the words of the ways of signing in are
// another file's constants.
Compte parPasse()
{
    return compte(QStringLiteral("imap.essai.exemple"), Authentification::Passe);
}

Compte parAutorisation()
{
    return compte(QStringLiteral("imap.essai.exemple"), Authentification::OAuth2);
}

// The account signed in by authorization, on another server.
Compte autreServeur()
{
    return compte(QStringLiteral("imap2.essai.exemple"), Authentification::OAuth2);
}

// The secrets kept for one account, with a keyring whose answers the test hands out.
struct Banc
{
    explicit Banc(bool trousseauActif = true)
        : reglages(dossier.filePath(QStringLiteral("reglages.ini")))
    {
        reglages.ecrire(CleReglage::Trousseau, trousseauActif ? QStringLiteral("1") : QStringLiteral("0"));
        trousseau.reponsesDifferees = true;
    }

    // Every question to the keyring answered, those that the answers ask included.
    void repondreATout()
    {
        while (trousseau.repondre()) {
        }
    }

    // The entries of the accounts `ancien` and `nouveau` still in the keyring, by what they are; a
    // key that both accounts share is named after the account as it was.
    QStringList restantes(const Compte &ancien, const Compte &nouveau) const
    {
        const QList<std::pair<QString, QString>> noms = {
            {CleTrousseau(ancien), QStringLiteral("passe ancien")},
            {CleJetonTrousseau(ancien), QStringLiteral("jeton ancien")},
            {CleTrousseau(nouveau), QStringLiteral("passe nouveau")},
            {CleJetonTrousseau(nouveau), QStringLiteral("jeton nouveau")},
        };
        QStringList vues;
        QStringList trouvees;
        for (const auto &[cle, nom] : noms) {
            if (vues.contains(cle))
                continue;
            vues.append(cle);
            if (trousseau.entrees.contains(cle))
                trouvees.append(nom);
        }
        return trouvees;
    }

    QTemporaryDir dossier;
    Reglages reglages;
    FauxTrousseau trousseau;
    SecretsCompte secrets{reglages, trousseau, nullptr};
    QSignalSpy nonGardes{&secrets, &SecretsCompte::nonGarde};
    QSignalSpy nonEffaces{&secrets, &SecretsCompte::nonEfface};
};

QStringList messages(const QSignalSpy &espion)
{
    QStringList textes;
    for (const QList<QVariant> &signal : espion)
        textes.append(signal.first().toString());
    return textes;
}

}

void TestSecretsCompte::apresModification_data()
{
    QTest::addColumn<bool>("trousseauActif");
    QTest::addColumn<Compte>("ancien");
    QTest::addColumn<Compte>("nouveau");
    QTest::addColumn<int>("facon");
    QTest::addColumn<bool>("nouvelleApprobation");
    QTest::addColumn<QStringList>("restantes");

    const int passe = int(Authentification::Passe);
    const int autorisation = int(Authentification::OAuth2);
    const int bureau = int(Authentification::Bureau);
    const Compte passeAutreServeur = compte(autreServeur().serveur, Authentification::Passe);
    QTest::newRow("même clé, toujours par mot de passe")
        << true << parPasse() << parPasse() << passe << false << QStringList{"passe ancien"};
    QTest::newRow("vers les comptes du bureau, le mot de passe ne sert plus")
        << true << parPasse() << compte(parPasse().serveur, Authentification::Bureau) << bureau << false << QStringList();
    QTest::newRow("mot de passe gardé par le fichier")
        << true << compte(parPasse().serveur, Authentification::Passe, QStringLiteral("dans le fichier"))
        << passeAutreServeur << passe << false << QStringList{"passe ancien"};
    QTest::newRow("trousseau inactif") << false << parPasse() << passeAutreServeur << passe << false
                                       << QStringList{"passe ancien"};
    QTest::newRow("même clé, le jeton reste")
        << true << parAutorisation() << parAutorisation() << autorisation << false << QStringList{"jeton ancien"};
    QTest::newRow("nouvelle approbation sous la même clé")
        << true << parAutorisation() << parAutorisation() << autorisation << true << QStringList{"jeton ancien"};
    QTest::newRow("nouvelle approbation sous une autre clé, l'ancien jeton ne sert plus")
        << true << parAutorisation() << autreServeur() << autorisation << true << QStringList();
    QTest::newRow("sans nouvelle approbation, le jeton suit le compte")
        << true << parAutorisation() << autreServeur() << autorisation << false << QStringList{"jeton nouveau"};
    QTest::newRow("jeton gardé par le fichier")
        << true << compte(parAutorisation().serveur, Authentification::OAuth2, QString(), QStringLiteral("dans le fichier"))
        << autreServeur() << autorisation << false << QStringList{"jeton ancien"};
}

// After a modification, each entry of the account as it was stays only while it serves.
void TestSecretsCompte::apresModification()
{
    QFETCH(bool, trousseauActif);
    QFETCH(Compte, ancien);
    QFETCH(Compte, nouveau);
    QFETCH(int, facon);
    QFETCH(bool, nouvelleApprobation);
    QFETCH(QStringList, restantes);
    Banc banc(trousseauActif);
    const bool autorise = !ancien.authentification.isEmpty();
    banc.trousseau.entrees.insert(autorise ? CleJetonTrousseau(ancien) : CleTrousseau(ancien),
                                  autorise ? JetonGarde : PasseGarde);

    banc.secrets.suivreModification(ancien, nouveau, Authentification(facon), nouvelleApprobation);
    banc.repondreATout();

    QCOMPARE(banc.restantes(ancien, nouveau), restantes);
    if (restantes.contains(QStringLiteral("jeton nouveau")))
        QCOMPARE(banc.trousseau.entrees.value(CleJetonTrousseau(nouveau)), JetonGarde);
    if (!trousseauActif)
        QCOMPARE(banc.trousseau.journal, QStringList());
    QCOMPARE(messages(banc.nonGardes), QStringList());
    QCOMPARE(messages(banc.nonEffaces), QStringList());
}

void TestSecretsCompte::jetonDeplace_data()
{
    QTest::addColumn<QString>("panne");
    QTest::addColumn<int>("reussitesAvantPanne");
    QTest::addColumn<bool>("ecritureRefusee");
    QTest::addColumn<bool>("jetonAncien");
    QTest::addColumn<QStringList>("restantes");
    QTest::addColumn<QStringList>("nonGardes");
    QTest::addColumn<QStringList>("nonEffaces");

    const QString suivi = QStringLiteral("L'autorisation du compte <Courrier> n'a pas pu suivre le compte dans le "
                                         "trousseau (%1) : appuyez à nouveau sur Se connecter…");
    QTest::newRow("rien à déplacer") << QString() << -1 << false << false << QStringList() << QStringList()
                                     << QStringList();
    // The entry of a password that the account never had is asked to go as well.
    QTest::newRow("trousseau verrouillé")
        << QStringLiteral("verrou") << -1 << false << true << QStringList{"jeton ancien"}
        << QStringList{suivi.arg(QStringLiteral("verrou"))}
        << QStringList{QStringLiteral("Le mot de passe du compte <Courrier> n'a pas pu être effacé du trousseau "
                                      "(verrou).")};
    QTest::newRow("nouvelle entrée refusée")
        << QString() << -1 << true << true << QStringList{"jeton ancien"}
        << QStringList{suivi.arg(QStringLiteral("écriture refusée"))} << QStringList();
    // The password's entry, the read and the copy succeed; the keyring goes away before the end.
    QTest::newRow("ancienne entrée qui ne s'efface pas")
        << QString() << 3 << false << true << QStringList{"jeton ancien", "jeton nouveau"} << QStringList()
        << QStringList{QStringLiteral("L'ancien jeton d'autorisation du compte <Courrier> n'a pas pu être effacé du "
                                      "trousseau (le trousseau a disparu).")};
}

// The token that follows its account to a new key leaves the old one only once stored there: a
// keyring that fails on the way loses nothing, and the user learns what to do.
void TestSecretsCompte::jetonDeplace()
{
    QFETCH(QString, panne);
    QFETCH(int, reussitesAvantPanne);
    QFETCH(bool, ecritureRefusee);
    QFETCH(bool, jetonAncien);
    QFETCH(QStringList, restantes);
    QFETCH(QStringList, nonGardes);
    QFETCH(QStringList, nonEffaces);
    Banc banc;
    if (jetonAncien)
        banc.trousseau.entrees.insert(CleJetonTrousseau(parAutorisation()), JetonGarde);
    if (ecritureRefusee)
        banc.trousseau.ecrituresRefusees.insert(CleJetonTrousseau(autreServeur()));
    banc.trousseau.panne = panne;
    banc.trousseau.reussitesAvantPanne = reussitesAvantPanne;

    banc.secrets.suivreModification(parAutorisation(), autreServeur(), Authentification::OAuth2, false);
    banc.repondreATout();

    QCOMPARE(banc.restantes(parAutorisation(), autreServeur()), restantes);
    QCOMPARE(banc.trousseau.entrees.value(CleJetonTrousseau(parAutorisation()), JetonGarde), JetonGarde);
    QCOMPARE(messages(banc.nonGardes), nonGardes);
    QCOMPARE(messages(banc.nonEffaces), nonEffaces);
}

void TestSecretsCompte::jetonApprouve_data()
{
    QTest::addColumn<bool>("trousseauActif");
    QTest::addColumn<QString>("approbation");
    QTest::addColumn<bool>("ecritureRefusee");
    QTest::addColumn<QString>("dansLeFichier");
    QTest::addColumn<QString>("dansLeTrousseau");
    QTest::addColumn<QStringList>("nonGardes");

    QTest::newRow("gardé par le trousseau")
        << true << JetonGarde << false << QString() << JetonGarde << QStringList();
    QTest::newRow("gardé par le fichier") << false << JetonGarde << false << JetonGarde << QString() << QStringList();
    QTest::newRow("aucune approbation") << true << QString() << false << QString() << QString() << QStringList();
    QTest::newRow("refusé par le trousseau")
        << true << JetonGarde << true << QString() << QString()
        << QStringList{QStringLiteral("Le trousseau du bureau n'a pas pu garder l'autorisation du compte <Courrier> "
                                      "(écriture refusée) : appuyez à nouveau sur Se connecter…")};
}

// The token of an approval is in the file or in the keyring, never both: the file keeps none
// that would be read before the keyring's.
void TestSecretsCompte::jetonApprouve()
{
    QFETCH(bool, trousseauActif);
    QFETCH(QString, approbation);
    QFETCH(bool, ecritureRefusee);
    QFETCH(QString, dansLeFichier);
    QFETCH(QString, dansLeTrousseau);
    QFETCH(QStringList, nonGardes);
    Banc banc(trousseauActif);
    if (ecritureRefusee)
        banc.trousseau.ecrituresRefusees.insert(CleJetonTrousseau(parAutorisation()));

    const QString jeton = banc.secrets.jetonAGarder(parAutorisation(), approbation);
    QCOMPARE(banc.secrets.jetonDuFichier(jeton), dansLeFichier);
    banc.secrets.garderJeton(parAutorisation(), jeton);
    banc.repondreATout();

    QCOMPARE(banc.trousseau.entrees.value(CleJetonTrousseau(parAutorisation())), dansLeTrousseau);
    QCOMPARE(messages(banc.nonGardes), nonGardes);
    if (dansLeTrousseau.isEmpty() && nonGardes.isEmpty())
        QCOMPARE(banc.trousseau.journal, QStringList());
}

void TestSecretsCompte::suppression_data()
{
    QTest::addColumn<Compte>("supprime");
    QTest::addColumn<QStringList>("nonEffaces");

    const QString effacement = QStringLiteral(" du compte <Courrier> n'a pas pu être effacé du trousseau (verrou).");
    QTest::newRow("mot de passe") << parPasse() << QStringList{QStringLiteral("Le mot de passe") + effacement};
    QTest::newRow("autorisation") << parAutorisation()
                                  << QStringList{QStringLiteral("Le mot de passe") + effacement,
                                                 QStringLiteral("Le jeton d'autorisation") + effacement};
}

// A removed account whose entries a locked keyring could not remove: each one left is named, and
// nothing else happens to them.
void TestSecretsCompte::suppression()
{
    QFETCH(Compte, supprime);
    QFETCH(QStringList, nonEffaces);
    Banc banc;
    const QMap<QString, QString> entrees = {{CleTrousseau(supprime), PasseGarde},
                                            {CleJetonTrousseau(supprime), JetonGarde}};
    banc.trousseau.entrees = entrees;
    banc.trousseau.panne = QStringLiteral("verrou");

    banc.secrets.effacerCompte(supprime);
    banc.repondreATout();

    QCOMPARE(messages(banc.nonEffaces), nonEffaces);
    QCOMPARE(banc.trousseau.entrees, entrees);
    QCOMPARE(messages(banc.nonGardes), QStringList());
}

QTEST_GUILESS_MAIN(TestSecretsCompte)
#include "tst_secretscompte.moc"
