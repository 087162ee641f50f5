#include "plateforme/TrousseauSysteme.h"
#include "store/CleTrousseau.h"
#include "auth/TransfertTrousseau.h"
#include "tests/support/CycleUnique.h"
#include "tests/support/DovecotTest.h"
#include "tests/support/EnvironnementTest.h"
#include "tests/support/SessionTrousseau.h"

#include <QSignalSpy>
#include <QtTest>

// The passwords in a real keyring (a private gnome-keyring) while the checks go to a real server
// (a private Dovecot): moved in, read by check cycles, moved back; then a keyring that locks, and
// one that stops.
class TestTrousseauReel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void allerVerificationRetour();
    void trousseauVerrouille();
    void trousseauArrete();

private:
    // Three accounts, POP3 and IMAP, one with a user name and a password that need quoting.
    QByteArray comptes() const;
    // One move to its end: what it reported.
    QStringList deplacer(EnvironnementTest &env, void (TransfertTrousseau::*sens)());
    // One check cycle by a program just started: its lines.
    QStringList verifier(EnvironnementTest &env);
    // The accounts' entries in the keyring: how many each has.
    QList<int> entrees(const EnvironnementTest &env) const;

    DovecotTest m_dovecot;
    TrousseauSysteme m_trousseau;
};

namespace {

const QStringList Noms = {QStringLiteral("Trois"), QStringLiteral("Un"), QStringLiteral("Guillemets")};

QByteArray sansMotsDePasse(QByteArray texte)
{
    for (const QByteArray &ligne : {QByteArray("passe=passe-trois\r\n"), QByteArray("passe=passe-un\r\n"),
                                    QByteArray("passe=mot de \"passe\" \\\xe9\r\n")})
        texte.replace(ligne, "passe=\r\n");
    return texte;
}

const QString Inaccessible = QStringLiteral(" [ERREUR: trousseau inaccessible]");

}

void TestTrousseauReel::initTestCase()
{
    QString sortie;
    const int code = m_dovecot.demarrer(sortie);
    if (code == 77)
        QSKIP(qPrintable(sortie.trimmed()));
    QVERIFY2(code == 0, qPrintable(sortie));
}

void TestTrousseauReel::cleanupTestCase()
{
    const QString echec = m_dovecot.arreter();
    QVERIFY2(echec.isEmpty(), qPrintable(echec));
}

QByteArray TestTrousseauReel::comptes() const
{
    const auto compte = [](const QByteArray &nom, const QByteArray &utilisateur, const QByteArray &passe,
                           const QByteArray &protocole, quint16 port) {
        return "[" + nom + "]\r\nserveur=127.0.0.1\r\nutilisateur=" + utilisateur + "\r\npasse=" + passe
               + "\r\nurl=\r\nverification=OUI\r\nsecurite=AUCUNE\r\nport=" + QByteArray::number(port)
               + "\r\nempreinte=\r\nprotocole=" + protocole + "\r\n";
    };
    return ";Vigipost\r\n\r\n" + compte("Trois", "trois", "passe-trois", "POP3", m_dovecot.port)
           + compte("Un", "un", "passe-un", "POP3", m_dovecot.port)
           + compte("Guillemets", "jo \xe9", "mot de \"passe\" \\\xe9", "IMAP", m_dovecot.portImap);
}

QStringList TestTrousseauReel::deplacer(EnvironnementTest &env, void (TransfertTrousseau::*sens)())
{
    TransfertTrousseau transfert(env.comptes, env.reglages, m_trousseau);
    QSignalSpy fin(&transfert, &TransfertTrousseau::termine);
    (transfert.*sens)();
    if (!fin.wait(30000))
        return {QStringLiteral("jamais terminé")};
    return fin.first().first().toStringList();
}

QStringList TestTrousseauReel::verifier(EnvironnementTest &env)
{
    return verifierUneFois(env, m_trousseau).lignes;
}

QList<int> TestTrousseauReel::entrees(const EnvironnementTest &env) const
{
    QList<int> nombres;
    for (const QString &nom : Noms)
        nombres.append(SessionTrousseau::nombreEntrees(CleTrousseau(env.comptes.compte(nom))));
    return nombres;
}

void TestTrousseauReel::allerVerificationRetour()
{
    EnvironnementTest env;
    env.reglages.ecrire(QStringLiteral("trousseau"), QStringLiteral("0"));
    env.ecrireComptes(comptes());
    const QByteArray avant = env.lireComptes();

    QCOMPARE(deplacer(env, &TransfertTrousseau::versLeTrousseau), QStringList());
    QCOMPARE(env.lireComptes(), sansMotsDePasse(avant));
    QCOMPARE(env.reglages.lire(QStringLiteral("trousseau")), QStringLiteral("1"));
    QCOMPARE(entrees(env), QList<int>({1, 1, 1}));

    // Twice, each by a program just started: nothing of the passwords is kept between checks.
    for (int cycle = 0; cycle < 2; ++cycle) {
        QCOMPARE(verifier(env), QStringList({"Trois [3 messages reçus]", "Un [1 message reçu]",
                                             "Guillemets [1 message non lu]"}));
    }

    QCOMPARE(deplacer(env, &TransfertTrousseau::versLeFichier), QStringList());
    QCOMPARE(env.lireComptes(), avant);
    QCOMPARE(env.reglages.lire(QStringLiteral("trousseau")), QStringLiteral("0"));
    QCOMPARE(entrees(env), QList<int>({0, 0, 0}));
}

// Locked once the passwords are in: checks send nothing, the passwords stay where they are, and
// a new move in is refused with the file untouched.
void TestTrousseauReel::trousseauVerrouille()
{
    EnvironnementTest env;
    env.reglages.ecrire(QStringLiteral("trousseau"), QStringLiteral("0"));
    env.ecrireComptes(comptes());
    const QByteArray avant = env.lireComptes();
    QCOMPARE(deplacer(env, &TransfertTrousseau::versLeTrousseau), QStringList());
    const QString echec = SessionTrousseau::commande({QStringLiteral("verrouiller")});
    QVERIFY2(echec.isEmpty(), qPrintable(echec));

    QCOMPARE(verifier(env), QStringList({"Trois" + Inaccessible, "Un" + Inaccessible, "Guillemets" + Inaccessible}));

    const QStringList retour = deplacer(env, &TransfertTrousseau::versLeFichier);
    QCOMPARE(retour.size(), 3);
    for (int index = 0; index < Noms.size(); ++index) {
        QVERIFY2(retour[index].startsWith("Le mot de passe du compte <" + Noms[index] + "> n'a pas pu être lu dans "
                                          "le trousseau"),
                 qPrintable(retour[index]));
    }
    QCOMPARE(env.reglages.lire(QStringLiteral("trousseau")), QStringLiteral("1"));
    QCOMPARE(env.lireComptes(), sansMotsDePasse(avant));
    QCOMPARE(entrees(env), QList<int>({1, 1, 1}));

    EnvironnementTest autre;
    autre.reglages.ecrire(QStringLiteral("trousseau"), QStringLiteral("0"));
    autre.ecrireComptes(comptes().replace("[Trois]", "[Trois bis]").replace("[Un]", "[Un bis]")
                            .replace("[Guillemets]", "[Guillemets bis]"));
    const QByteArray autreAvant = autre.lireComptes();
    QCOMPARE(deplacer(autre, &TransfertTrousseau::versLeTrousseau).size(), 3);
    QCOMPARE(autre.lireComptes(), autreAvant);
    QCOMPARE(autre.reglages.lire(QStringLiteral("trousseau")), QStringLiteral("0"));
}

// Gone altogether: the same, and the passwords back in the file stay the only copy.
void TestTrousseauReel::trousseauArrete()
{
    EnvironnementTest env;
    env.reglages.ecrire(QStringLiteral("trousseau"), QStringLiteral("1"));
    env.ecrireComptes(sansMotsDePasse(comptes()));
    const QByteArray avant = env.lireComptes();
    const QString echec = SessionTrousseau::commande({QStringLiteral("arreter")});
    QVERIFY2(echec.isEmpty(), qPrintable(echec));

    QCOMPARE(verifier(env), QStringList({"Trois" + Inaccessible, "Un" + Inaccessible, "Guillemets" + Inaccessible}));
    QCOMPARE(deplacer(env, &TransfertTrousseau::versLeFichier).size(), 3);
    QCOMPARE(env.reglages.lire(QStringLiteral("trousseau")), QStringLiteral("1"));
    QCOMPARE(env.lireComptes(), avant);
}

VIGIPOST_TEST_DANS_LA_SESSION_TROUSSEAU(TestTrousseauReel)

#include "tst_trousseaureel.moc"
