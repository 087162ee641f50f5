#include "store/CleTrousseau.h"
#include "auth/TransfertTrousseau.h"
#include "tests/support/EnvironnementTest.h"

#include <QSignalSpy>
#include <QtTest>

// Moving the passwords between the account file and a keyring that answers, refuses, goes away
// or stays silent: at every step each password is in the file, in the keyring or both.
class TestTransfertTrousseau : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleDUneEntree_data();
    void cleDUneEntree();
    void allerEtRetour();
    void laisseLeFichierAvantLaConfirmation();
    void echecsVersLeTrousseau_data();
    void echecsVersLeTrousseau();
    void secondPassageNeToucheQueLeFichier();
    void compteChangeEntreTemps();
    void entreeDuTrousseauJamaisEcraseeParUnVide_data();
    void entreeDuTrousseauJamaisEcraseeParUnVide();
    void echecsVersLeFichier_data();
    void echecsVersLeFichier();
    void jetonsDAutorisation();
    void comptesDuBureau();
};

namespace {

const QByteArray Comptes = ";Vigipost\n\n"
                           "[Perso]\nserveur=pop.perso.invalid\nutilisateur=jean\npasse=secret perso\nurl=\nverification=OUI\n\n"
                           "[Ancien]\nserveur=\nutilisateur=\npasse=\nurl=\nverification=OUI\n\n"
                           "[Travail]\nserveur=pop.travail.invalid\nutilisateur=jd\npasse=\" \"entre guillemets\" \"\nurl=\nverification=NON\n\n"
                           "[Club]\nserveur=imap.club.invalid\nutilisateur=jd\npasse=club|\xe9\\\nurl=\nverification=OUI\nprotocole=IMAP\n";
const QStringList Noms = {QStringLiteral("Perso"), QStringLiteral("Travail"), QStringLiteral("Club")};
const QStringList Passes = {QStringLiteral("secret perso"), QStringLiteral(" \"entre guillemets\" "),
                            QStringLiteral("club|é\\")};

struct Banc
{
    Banc()
    {
        env.reglages.ecrire(QStringLiteral("trousseau"), QStringLiteral("0"));
        env.ecrireComptes(Comptes);
        original = env.lireComptes();
    }

    QString cle(const QString &nom) const { return CleTrousseau(env.comptes.compte(nom)); }

    // Runs one move to its end; the failures it reported (its remarks go to `remarques`).
    QStringList deplacer(void (TransfertTrousseau::*sens)())
    {
        QSignalSpy fin(&transfert, &TransfertTrousseau::termine);
        (transfert.*sens)();
        if (!fin.wait(5000))
            return {QStringLiteral("jamais terminé")};
        remarques = fin.first().at(1).toStringList();
        return fin.first().first().toStringList();
    }

    // Where each account's password is now: "fichier", "trousseau" or "les deux", never lost.
    QStringList emplacements() const
    {
        QStringList lieux;
        for (int index = 0; index < Noms.size(); ++index) {
            const bool fichier = env.comptes.LireIni(Noms[index], QStringLiteral("passe")) == Passes[index];
            const bool trousseau = env.trousseau.entrees.value(cle(Noms[index])) == Passes[index];
            lieux.append(fichier && trousseau ? QStringLiteral("les deux")
                         : fichier            ? QStringLiteral("fichier")
                         : trousseau          ? QStringLiteral("trousseau")
                                              : QStringLiteral("perdu"));
        }
        return lieux;
    }

    QString reglage() const { return env.reglages.lire(QStringLiteral("trousseau")); }

    EnvironnementTest env;
    TransfertTrousseau transfert{env.comptes, env.reglages, env.trousseau};
    QByteArray original;
    QStringList remarques;
};

QByteArray sansMotsDePasse(QByteArray texte)
{
    for (const QByteArray &ligne : {QByteArray("passe=secret perso\r\n"), QByteArray("passe=\" \"entre guillemets\" \"\r\n"),
                                   QByteArray("passe=club|\xe9\\\r\n")})
        texte.replace(ligne, "passe=\r\n");
    return texte;
}

}

void TestTransfertTrousseau::cleDUneEntree_data()
{
    QTest::addColumn<QStringList>("compte");
    QTest::addColumn<QString>("cle");

    QTest::newRow("simple") << QStringList({"Perso", "pop.exemple.fr", "jean"}) << "Perso|pop.exemple.fr|jean";
    // Two accounts whose parts only differ by where a "|" falls never share an entry.
    QTest::newRow("barre dans le nom") << QStringList({"a|b", "c", "d"}) << "a\\|b|c|d";
    QTest::newRow("barre dans le serveur") << QStringList({"a", "b|c", "d"}) << "a|b\\|c|d";
    QTest::newRow("barre oblique inverse") << QStringList({"a\\", "b", "c"}) << "a\\\\|b|c";
    QTest::newRow("blancs et accents") << QStringList({" Boîte ", "pop.exemple.fr", "jo é"})
                                       << " Boîte |pop.exemple.fr|jo é";
}

void TestTransfertTrousseau::cleDUneEntree()
{
    QFETCH(QStringList, compte);
    QFETCH(QString, cle);

    Compte lu;
    lu.nom = compte[0];
    lu.serveur = compte[1];
    lu.utilisateur = compte[2];
    lu.passe = QStringLiteral("sans effet");
    QCOMPARE(CleTrousseau(lu), cle);
}

void TestTransfertTrousseau::allerEtRetour()
{
    Banc banc;

    QCOMPARE(banc.deplacer(&TransfertTrousseau::versLeTrousseau), QStringList());
    QCOMPARE(banc.reglage(), QStringLiteral("1"));
    QCOMPARE(banc.emplacements(), QStringList({"trousseau", "trousseau", "trousseau"}));
    // Only the passwords changed in the file; the removed account has no entry.
    QCOMPARE(banc.env.lireComptes(), sansMotsDePasse(banc.original));
    QCOMPARE(banc.env.trousseau.entrees.size(), 3);
    QCOMPARE(banc.env.trousseau.entrees.firstKey(), QStringLiteral("Club|imap.club.invalid|jd"));

    QCOMPARE(banc.deplacer(&TransfertTrousseau::versLeFichier), QStringList());
    QCOMPARE(banc.reglage(), QStringLiteral("0"));
    QCOMPARE(banc.env.lireComptes(), banc.original);
    QVERIFY(banc.env.trousseau.entrees.isEmpty());
    // Every password was back in the file before the first entry was removed.
    QCOMPARE(banc.env.trousseau.journal.mid(3, 3).filter(QStringLiteral("lire ")).size(), 3);
    QCOMPARE(banc.env.trousseau.journal.mid(6).filter(QStringLiteral("effacer ")).size(), 3);
}

void TestTransfertTrousseau::laisseLeFichierAvantLaConfirmation()
{
    Banc banc;
    banc.env.trousseau.reponsesDifferees = true;
    QSignalSpy fin(&banc.transfert, &TransfertTrousseau::termine);

    banc.transfert.versLeTrousseau();
    // The setting comes first: a check meanwhile knows to ask the keyring.
    QCOMPARE(banc.reglage(), QStringLiteral("1"));
    QCOMPARE(banc.env.lireComptes(), banc.original);
    QVERIFY(banc.env.trousseau.repondre());
    QCOMPARE(banc.emplacements(), QStringList({"trousseau", "fichier", "fichier"}));
    QVERIFY(banc.env.trousseau.repondre());
    QVERIFY(banc.env.trousseau.repondre());
    QCOMPARE(fin.size(), 1);
    QCOMPARE(banc.emplacements(), QStringList({"trousseau", "trousseau", "trousseau"}));
}

void TestTransfertTrousseau::echecsVersLeTrousseau_data()
{
    QTest::addColumn<QString>("panne");
    QTest::addColumn<QStringList>("lieux");
    QTest::addColumn<QStringList>("echecs");
    QTest::addColumn<QString>("reglage");

    const QString dansLeFichier = QStringLiteral(" n'a pas pu être placé dans le trousseau (%1) : il reste dans le "
                                                 "fichier des comptes.");
    const auto echec = [&](const QString &nom, const QString &raison) {
        return QStringLiteral("Le mot de passe du compte <") + nom + QStringLiteral(">") + dansLeFichier.arg(raison);
    };
    QTest::newRow("une écriture refusée")
        << "refus" << QStringList({"trousseau", "fichier", "trousseau"})
        << QStringList({echec("Travail", "écriture refusée")}) << "1";
    QTest::newRow("le trousseau disparaît")
        << "disparition" << QStringList({"trousseau", "fichier", "fichier"})
        << QStringList({echec("Travail", "le trousseau a disparu"), echec("Club", "le trousseau a disparu")}) << "1";
    // Nothing went: the setting is put back and the file is untouched.
    QTest::newRow("verrouillé") << "verrou" << QStringList({"fichier", "fichier", "fichier"})
                                << QStringList({echec("Perso", "verrou"), echec("Travail", "verrou"),
                                                echec("Club", "verrou")})
                                << "0";
    QTest::newRow("silencieux") << "muet" << QStringList({"fichier", "fichier", "fichier"})
                                << QStringList({echec("Perso", "le trousseau n'a pas répondu à temps"),
                                                echec("Travail", "le trousseau n'a pas répondu à temps"),
                                                echec("Club", "le trousseau n'a pas répondu à temps")})
                                << "0";
}

void TestTransfertTrousseau::echecsVersLeTrousseau()
{
    QFETCH(QString, panne);
    QFETCH(QStringList, lieux);
    QFETCH(QStringList, echecs);
    QFETCH(QString, reglage);

    Banc banc;
    FauxTrousseau &trousseau = banc.env.trousseau;
    if (panne == QLatin1String("refus"))
        trousseau.ecrituresRefusees.insert(banc.cle(QStringLiteral("Travail")));
    else if (panne == QLatin1String("disparition"))
        trousseau.reussitesAvantPanne = 1;
    else if (panne == QLatin1String("verrou"))
        trousseau.panne = panne;
    else
        trousseau.muet = true;
    banc.transfert.setDelaiMaximal(panne == QLatin1String("muet") ? 20 : 5000);

    QCOMPARE(banc.deplacer(&TransfertTrousseau::versLeTrousseau), echecs);
    QCOMPARE(banc.emplacements(), lieux);
    QCOMPARE(banc.reglage(), reglage);
    if (reglage == QLatin1String("0"))
        QCOMPARE(banc.env.lireComptes(), banc.original);
}

// Once the setting is on, moving again takes only what the file still holds: an entry already in
// the keyring is never written over with the file's empty value.
void TestTransfertTrousseau::secondPassageNeToucheQueLeFichier()
{
    Banc banc;
    banc.env.trousseau.ecrituresRefusees.insert(banc.cle(QStringLiteral("Club")));
    QCOMPARE(banc.deplacer(&TransfertTrousseau::versLeTrousseau).size(), 1);
    banc.env.trousseau.ecrituresRefusees.clear();
    banc.env.trousseau.journal.clear();

    QCOMPARE(banc.deplacer(&TransfertTrousseau::versLeTrousseau), QStringList());
    QCOMPARE(banc.env.trousseau.journal, QStringList({QStringLiteral("ecrire ") + banc.cle(QStringLiteral("Club"))}));
    QCOMPARE(banc.emplacements(), QStringList({"trousseau", "trousseau", "trousseau"}));
}

// The accounts page may change a password while its move waits for the keyring: the file keeps
// the newer one.
void TestTransfertTrousseau::compteChangeEntreTemps()
{
    Banc banc;
    banc.env.trousseau.reponsesDifferees = true;
    QSignalSpy fin(&banc.transfert, &TransfertTrousseau::termine);
    banc.transfert.versLeTrousseau();
    QVERIFY(banc.env.comptes.EcrireIni(QStringLiteral("Perso"), QStringLiteral("passe"), QStringLiteral("nouveau")));
    while (banc.env.trousseau.repondre()) {
    }

    QCOMPARE(fin.size(), 1);
    QCOMPARE(fin.first().first().toStringList(),
             QStringList({"Le mot de passe du compte <Perso> est dans le trousseau mais n'a pas pu être retiré du "
                          "fichier des comptes."}));
    QCOMPARE(banc.env.comptes.LireIni(QStringLiteral("Perso"), QStringLiteral("passe")), QStringLiteral("nouveau"));
}

void TestTransfertTrousseau::entreeDuTrousseauJamaisEcraseeParUnVide_data()
{
    QTest::addColumn<QString>("trousseau");
    QTest::addColumn<QString>("entree");
    QTest::addColumn<QStringList>("echecs");
    QTest::addColumn<QStringList>("remarques");
    QTest::addColumn<QString>("reglage");

    const QString absente = QStringLiteral("(absente)");
    QTest::newRow("une entrée gardée")
        << "ancien secret" << "ancien secret" << QStringList()
        << QStringList({"Le compte <Perso> n'a pas de mot de passe dans le fichier des comptes : celui que le "
                        "trousseau garde pour lui est conservé."})
        << "1";
    QTest::newRow("une entrée vide, d'accord avec le fichier") << "" << "" << QStringList() << QStringList() << "1";
    QTest::newRow("aucune entrée") << absente << "" << QStringList() << QStringList() << "1";
    // A keyring that cannot say what it holds is not written to either.
    QTest::newRow("trousseau verrouillé")
        << "verrou" << "ancien secret"
        << QStringList({"Le trousseau n'a pas pu dire s'il garde un mot de passe pour le compte <Perso> (verrou) : "
                        "son entrée n'a pas été touchée.",
                        "Le mot de passe du compte <Travail> n'a pas pu être placé dans le trousseau (verrou) : il "
                        "reste dans le fichier des comptes.",
                        "Le mot de passe du compte <Club> n'a pas pu être placé dans le trousseau (verrou) : il "
                        "reste dans le fichier des comptes."})
        << QStringList() << "0";
}

// The settings store forgot that the passwords are in the keyring, and the file holds none for
// an account: turning the keyring on keeps what it holds for that account.
void TestTransfertTrousseau::entreeDuTrousseauJamaisEcraseeParUnVide()
{
    QFETCH(QString, trousseau);
    QFETCH(QString, entree);
    QFETCH(QStringList, echecs);
    QFETCH(QStringList, remarques);
    QFETCH(QString, reglage);

    Banc banc;
    const QString perso = QStringLiteral("Perso");
    QVERIFY(banc.env.comptes.EcrireIni(perso, QStringLiteral("passe"), QString()));
    if (trousseau == QLatin1String("verrou")) {
        banc.env.trousseau.entrees.insert(banc.cle(perso), entree);
        banc.env.trousseau.panne = trousseau;
    } else if (trousseau != QLatin1String("(absente)")) {
        banc.env.trousseau.entrees.insert(banc.cle(perso), trousseau);
    }

    QCOMPARE(banc.deplacer(&TransfertTrousseau::versLeTrousseau), echecs);
    QCOMPARE(banc.remarques, remarques);
    QVERIFY(banc.env.trousseau.entrees.contains(banc.cle(perso)));
    QCOMPARE(banc.env.trousseau.entrees.value(banc.cle(perso)), entree);
    QCOMPARE(banc.env.comptes.LireIni(perso, QStringLiteral("passe")), QString());
    QCOMPARE(banc.reglage(), reglage);
}

void TestTransfertTrousseau::echecsVersLeFichier_data()
{
    QTest::addColumn<QString>("panne");
    QTest::addColumn<QStringList>("lieux");
    QTest::addColumn<QStringList>("echecs");
    QTest::addColumn<QString>("reglage");

    const QString disparu = QStringLiteral("le trousseau a disparu");
    QTest::newRow("le trousseau disparaît")
        << "disparition" << QStringList({"les deux", "trousseau", "trousseau"})
        << QStringList({"Le mot de passe du compte <Travail> n'a pas pu être lu dans le trousseau (" + disparu
                            + ") : il y reste.",
                        "Le mot de passe du compte <Club> n'a pas pu être lu dans le trousseau (" + disparu
                            + ") : il y reste.",
                        "Le mot de passe du compte <Perso> est revenu dans le fichier des comptes mais n'a pas pu "
                        "être effacé du trousseau (" + disparu + ")."})
        << "1";
    // Back in the file, the passwords are safe: an entry left behind does not keep the setting.
    QTest::newRow("effacement refusé")
        << "effacement" << QStringList({"les deux", "les deux", "les deux"})
        << QStringList({"Le mot de passe du compte <Perso> est revenu dans le fichier des comptes mais n'a pas pu "
                        "être effacé du trousseau (" + disparu + ").",
                        "Le mot de passe du compte <Travail> est revenu dans le fichier des comptes mais n'a pas pu "
                        "être effacé du trousseau (" + disparu + ").",
                        "Le mot de passe du compte <Club> est revenu dans le fichier des comptes mais n'a pas pu "
                        "être effacé du trousseau (" + disparu + ")."})
        << "0";
    QTest::newRow("une entrée manquante")
        << "absente" << QStringList({"fichier", "perdu", "fichier"})
        << QStringList({"Le compte <Travail> n'a pas de mot de passe dans le trousseau : saisissez-le de nouveau "
                        "dans la page des comptes."})
        << "0";
}

void TestTransfertTrousseau::echecsVersLeFichier()
{
    QFETCH(QString, panne);
    QFETCH(QStringList, lieux);
    QFETCH(QStringList, echecs);
    QFETCH(QString, reglage);

    Banc banc;
    QCOMPARE(banc.deplacer(&TransfertTrousseau::versLeTrousseau), QStringList());
    FauxTrousseau &trousseau = banc.env.trousseau;
    if (panne == QLatin1String("disparition"))
        trousseau.reussitesAvantPanne = 1;
    else if (panne == QLatin1String("effacement"))
        trousseau.reussitesAvantPanne = 3;
    else
        trousseau.entrees.remove(banc.cle(QStringLiteral("Travail")));

    QCOMPARE(banc.deplacer(&TransfertTrousseau::versLeFichier), echecs);
    QCOMPARE(banc.emplacements(), lieux);
    QCOMPARE(banc.reglage(), reglage);
}

// An account that signs in by authorization moves its refresh token, never a password it does
// not have; one never approved has nothing to move, and nothing is missing.
void TestTransfertTrousseau::jetonsDAutorisation()
{
    Banc banc;
    const QByteArray autorisation = "[Outlook]\nserveur=outlook.office365.com\nutilisateur=jo@outlook.fr\npasse=\n"
                                    "url=\nverification=OUI\nsecurite=SSL\nprotocole=IMAP\nauthentification=OAUTH2\n"
                                    "fournisseur=outlook\njeton=M.R3_BAY.jeton\n\n"
                                    "[Nouveau]\nserveur=outlook.office365.com\nutilisateur=an@outlook.fr\npasse=\n"
                                    "url=\nverification=OUI\nsecurite=SSL\nauthentification=OAUTH2\nfournisseur=outlook\n";
    banc.env.ecrireComptes(Comptes + "\n" + autorisation);
    const QByteArray original = banc.env.lireComptes();
    const QString cle = CleJetonTrousseau(banc.env.comptes.compte(QStringLiteral("Outlook")));

    QCOMPARE(banc.deplacer(&TransfertTrousseau::versLeTrousseau), QStringList());
    QCOMPARE(banc.env.trousseau.entrees.value(cle), QStringLiteral("M.R3_BAY.jeton"));
    QVERIFY(banc.env.comptes.LireIni(QStringLiteral("Outlook"), CleCompte::Jeton).isEmpty());
    QVERIFY(!banc.env.trousseau.entrees.contains(CleTrousseau(banc.env.comptes.compte(QStringLiteral("Outlook")))));
    QVERIFY(!banc.env.trousseau.entrees.contains(CleTrousseau(banc.env.comptes.compte(QStringLiteral("Nouveau")))));
    QCOMPARE(banc.env.trousseau.entrees.size(), 4);

    QCOMPARE(banc.deplacer(&TransfertTrousseau::versLeFichier), QStringList());
    QCOMPARE(banc.reglage(), QStringLiteral("0"));
    QCOMPARE(banc.env.lireComptes(), original);
    QVERIFY(banc.env.trousseau.entrees.isEmpty());
}

// The desktop's online accounts keep a desktop account's credentials: neither move asks the
// keyring about it, writes an empty entry for it or reports its password missing.
void TestTransfertTrousseau::comptesDuBureau()
{
    Banc banc;
    const QByteArray bureau = "[Bureau]\nserveur=imap.gmail.com\nutilisateur=jo@gmail.com\npasse=\nurl=\n"
                              "verification=OUI\nsecurite=SSL\nprotocole=IMAP\nauthentification=BUREAU\n"
                              "fournisseur=account_1700000000_0\n";
    banc.env.ecrireComptes(Comptes + "\n" + bureau);
    const QByteArray original = banc.env.lireComptes();

    QCOMPARE(banc.deplacer(&TransfertTrousseau::versLeTrousseau), QStringList());
    QCOMPARE(banc.emplacements(), QStringList({"trousseau", "trousseau", "trousseau"}));
    QCOMPARE(banc.env.trousseau.entrees.size(), 3);
    QVERIFY(banc.env.trousseau.journal.filter(QStringLiteral("Bureau|")).isEmpty());

    QCOMPARE(banc.deplacer(&TransfertTrousseau::versLeFichier), QStringList());
    QCOMPARE(banc.reglage(), QStringLiteral("0"));
    QCOMPARE(banc.env.lireComptes(), original);
    QVERIFY(banc.env.trousseau.entrees.isEmpty());
    QVERIFY(banc.env.trousseau.journal.filter(QStringLiteral("Bureau|")).isEmpty());
}

QTEST_GUILESS_MAIN(TestTransfertTrousseau)

#include "tst_transferttrousseau.moc"
