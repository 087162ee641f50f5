#include "plateforme/TrousseauSysteme.h"
#include "tests/support/SessionTrousseau.h"

#include <QtTest>
#include <optional>

// The keyring against a real Secret Service: a private gnome-keyring on a private session bus,
// which tests/trousseau/session.sh starts around this program. The last two cases lock the
// keyring, then stop it.
class TestTrousseauSysteme : public QObject
{
    Q_OBJECT

public:
    enum class Operation { Lecture, Ecriture, Effacement };
    Q_ENUM(Operation)

private Q_SLOTS:
    void ecritureRelue_data();
    void ecritureRelue();
    void remplacement();
    void effacement();
    void cleInconnue();
    void clesDistinctes();
    void reponseDiffere_data();
    void reponseDiffere();
    void contexteDetruit_data();
    void contexteDetruit();
    void collectionVerrouillee();
    void trousseauArrete();

private:
    // Starts one operation; a write stores `secret`.
    void lancer(Operation operation, const QString &cle, QObject *contexte, Trousseau::Suite suite,
                const QString &secret = QStringLiteral("secret"));
    // The answer to one operation, once it came; nothing when it did not come in time.
    std::optional<Trousseau::Reponse> attendre(Operation operation, const QString &cle,
                                               const QString &secret = QStringLiteral("secret"));
    std::optional<Trousseau::Reponse> lire(const QString &cle) { return attendre(Operation::Lecture, cle); }
    std::optional<Trousseau::Reponse> ecrire(const QString &cle, const QString &secret)
    {
        return attendre(Operation::Ecriture, cle, secret);
    }
    std::optional<Trousseau::Reponse> effacer(const QString &cle) { return attendre(Operation::Effacement, cle); }

    TrousseauSysteme m_trousseau;
};

namespace QTest {
template <>
char *toString(const Trousseau::Etat &etat)
{
    switch (etat) {
    case Trousseau::Etat::Reussi:
        return qstrdup("Reussi");
    case Trousseau::Etat::Absent:
        return qstrdup("Absent");
    case Trousseau::Etat::Inaccessible:
        return qstrdup("Inaccessible");
    }
    return qstrdup("?");
}
}

namespace {

// Long enough for a keyring that is slow to start answering, short enough for a hang to show.
constexpr int AttenteMs = 5000;

// For the steps that set a case up: an answer came, and it is a success.
bool reussi(const std::optional<Trousseau::Reponse> &reponse)
{
    return reponse && reponse->etat == Trousseau::Etat::Reussi;
}

}

void TestTrousseauSysteme::lancer(Operation operation, const QString &cle, QObject *contexte, Trousseau::Suite suite,
                                  const QString &secret)
{
    switch (operation) {
    case Operation::Lecture:
        m_trousseau.lire(cle, contexte, std::move(suite));
        break;
    case Operation::Ecriture:
        m_trousseau.ecrire(cle, secret, contexte, std::move(suite));
        break;
    case Operation::Effacement:
        m_trousseau.effacer(cle, contexte, std::move(suite));
        break;
    }
}

std::optional<Trousseau::Reponse> TestTrousseauSysteme::attendre(Operation operation, const QString &cle,
                                                                 const QString &secret)
{
    QObject contexte;
    std::optional<Trousseau::Reponse> reponse;
    lancer(
        operation, cle, &contexte, [&](const Trousseau::Reponse &recue) { reponse = recue; }, secret);
    if (!QTest::qWaitFor([&] { return reponse.has_value(); }, AttenteMs))
        return std::nullopt;
    return reponse;
}

void TestTrousseauSysteme::ecritureRelue_data()
{
    QTest::addColumn<QString>("cle");
    QTest::addColumn<QString>("secret");

    QTest::newRow("simple") << QStringLiteral("simple|pop.exemple.invalid|jo") << QStringLiteral("passe-un");
    // Keys as the account names make them: escaped separators, blanks and any letter.
    QTest::newRow("clé et secret hors ASCII") << QStringLiteral(u"Boîte \\| été|pop.exemple.invalid|jo é")
                                              << QStringLiteral(u" mot de \"passe\" \\é 'ü' € 日本 ");
    QTest::newRow("secret vide") << QStringLiteral("vide|pop.exemple.invalid|jo") << QString();
}

void TestTrousseauSysteme::ecritureRelue()
{
    QFETCH(QString, cle);
    QFETCH(QString, secret);

    const auto ecriture = ecrire(cle, secret);
    QVERIFY(ecriture);
    QCOMPARE(ecriture->etat, Trousseau::Etat::Reussi);
    const auto lecture = lire(cle);
    QVERIFY(lecture);
    QCOMPARE(lecture->etat, Trousseau::Etat::Reussi);
    QCOMPARE(lecture->secret, secret);
    // Filed under the program's name: another name would lose every password stored before.
    QCOMPARE(SessionTrousseau::nombreEntrees(cle), 1);
}

void TestTrousseauSysteme::remplacement()
{
    const QString cle = QStringLiteral("remplacement|pop.exemple.invalid|jo");
    QVERIFY(reussi(ecrire(cle, QStringLiteral("ancien"))));
    QVERIFY(reussi(ecrire(cle, QStringLiteral("nouveau"))));
    const auto lecture = lire(cle);
    QVERIFY(lecture);
    QCOMPARE(lecture->etat, Trousseau::Etat::Reussi);
    QCOMPARE(lecture->secret, QStringLiteral("nouveau"));
    QCOMPARE(SessionTrousseau::nombreEntrees(cle), 1);
}

void TestTrousseauSysteme::effacement()
{
    const QString cle = QStringLiteral("effacement|pop.exemple.invalid|jo");
    QVERIFY(reussi(ecrire(cle, QStringLiteral("passe"))));
    const auto effacee = effacer(cle);
    QVERIFY(effacee);
    QCOMPARE(effacee->etat, Trousseau::Etat::Reussi);
    const auto lecture = lire(cle);
    QVERIFY(lecture);
    QCOMPARE(lecture->etat, Trousseau::Etat::Absent);
    QVERIFY(lecture->secret.isEmpty());
    QCOMPARE(SessionTrousseau::nombreEntrees(cle), 0);
    // The keychain library does not tell whether there was anything to remove: removing an entry
    // that is gone is no failure either way.
    const auto encore = effacer(cle);
    QVERIFY(encore);
    QVERIFY2(encore->etat != Trousseau::Etat::Inaccessible, qPrintable(encore->detail));
}

void TestTrousseauSysteme::cleInconnue()
{
    const auto lecture = lire(QStringLiteral("inconnue|pop.exemple.invalid|jo"));
    QVERIFY(lecture);
    QCOMPARE(lecture->etat, Trousseau::Etat::Absent);
    QVERIFY(lecture->secret.isEmpty());
}

// Keys that differ by a blank or a letter's case are two entries, and removing one keeps the other.
void TestTrousseauSysteme::clesDistinctes()
{
    const QString cles[] = {QStringLiteral("compte|pop.exemple.invalid|jo"),
                            QStringLiteral("compte|pop.exemple.invalid|jo "),
                            QStringLiteral("Compte|pop.exemple.invalid|jo")};
    for (const QString &cle : cles)
        QVERIFY(reussi(ecrire(cle, QStringLiteral("passe de [%1]").arg(cle))));
    QVERIFY(reussi(effacer(cles[0])));
    const auto effacee = lire(cles[0]);
    QVERIFY(effacee);
    QCOMPARE(effacee->etat, Trousseau::Etat::Absent);
    for (const QString &cle : {cles[1], cles[2]}) {
        const auto lecture = lire(cle);
        QVERIFY(lecture);
        QCOMPARE(lecture->etat, Trousseau::Etat::Reussi);
        QCOMPARE(lecture->secret, QStringLiteral("passe de [%1]").arg(cle));
    }
}

void TestTrousseauSysteme::reponseDiffere_data()
{
    QTest::addColumn<Operation>("operation");
    QTest::newRow("lecture") << Operation::Lecture;
    QTest::newRow("écriture") << Operation::Ecriture;
    QTest::newRow("effacement") << Operation::Effacement;
}

void TestTrousseauSysteme::reponseDiffere()
{
    QFETCH(Operation, operation);
    QObject contexte;
    int reponses = 0;
    lancer(operation, QStringLiteral("differe|pop.exemple.invalid|jo"), &contexte,
           [&](const Trousseau::Reponse &) { ++reponses; });
    QCOMPARE(reponses, 0);
    QTRY_COMPARE_WITH_TIMEOUT(reponses, 1, AttenteMs);
}

void TestTrousseauSysteme::contexteDetruit_data()
{
    reponseDiffere_data();
}

// The operation itself still runs; only its answer goes unheard.
void TestTrousseauSysteme::contexteDetruit()
{
    QFETCH(Operation, operation);
    const QString cle = QStringLiteral("contexte|pop.exemple.invalid|jo");
    QVERIFY(reussi(ecrire(cle, QStringLiteral("avant"))));

    bool entendue = false;
    auto *contexte = new QObject;
    lancer(
        operation, cle, contexte, [&](const Trousseau::Reponse &) { entendue = true; }, QStringLiteral("après"));
    delete contexte;
    // The library runs one job at a time, in order: the next answer comes after the unheard one.
    const auto lecture = lire(cle);
    QVERIFY(lecture);
    QVERIFY(!entendue);
    switch (operation) {
    case Operation::Lecture:
        QCOMPARE(lecture->etat, Trousseau::Etat::Reussi);
        QCOMPARE(lecture->secret, QStringLiteral("avant"));
        break;
    case Operation::Ecriture:
        QCOMPARE(lecture->etat, Trousseau::Etat::Reussi);
        QCOMPARE(lecture->secret, QStringLiteral("après"));
        break;
    case Operation::Effacement:
        QCOMPARE(lecture->etat, Trousseau::Etat::Absent);
        break;
    }
}

// Nobody can type the password here: the bus has no prompter, so an operation that needs the
// collection unlocked fails at once instead of waiting for one.
void TestTrousseauSysteme::collectionVerrouillee()
{
    const QString cle = QStringLiteral("verrou|pop.exemple.invalid|jo");
    QVERIFY(reussi(ecrire(cle, QStringLiteral("passe"))));
    const QString echec = SessionTrousseau::commande({QStringLiteral("verrouiller")});
    QVERIFY2(echec.isEmpty(), qPrintable(echec));
    for (const Operation operation : {Operation::Lecture, Operation::Ecriture, Operation::Effacement}) {
        const auto reponse = attendre(operation, cle);
        QVERIFY2(reponse, QMetaEnum::fromType<Operation>().valueToKey(int(operation)));
        QCOMPARE(reponse->etat, Trousseau::Etat::Inaccessible);
        QVERIFY(reponse->secret.isEmpty());
        QVERIFY(!reponse->detail.isEmpty());
    }
    // What a locked keyring refused to remove is still there.
    QCOMPARE(SessionTrousseau::nombreEntrees(cle), 1);
}

void TestTrousseauSysteme::trousseauArrete()
{
    const QString echec = SessionTrousseau::commande({QStringLiteral("arreter")});
    QVERIFY2(echec.isEmpty(), qPrintable(echec));
    for (const Operation operation : {Operation::Lecture, Operation::Ecriture, Operation::Effacement}) {
        const auto reponse = attendre(operation, QStringLiteral("arret|pop.exemple.invalid|jo"));
        QVERIFY2(reponse, QMetaEnum::fromType<Operation>().valueToKey(int(operation)));
        QCOMPARE(reponse->etat, Trousseau::Etat::Inaccessible);
        QVERIFY(!reponse->detail.isEmpty());
    }
}

VIGIPOST_TEST_DANS_LA_SESSION_TROUSSEAU(TestTrousseauSysteme)

#include "tst_trousseausysteme.moc"
