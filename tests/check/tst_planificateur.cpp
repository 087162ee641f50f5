#include "check/DialogueCompte.h"
#include "check/Planificateur.h"
#include "check/SurveillanceImmediate.h"
#include "plateforme/SommeilEtReseau.h"
#include "tests/support/EnvironnementTest.h"
#include "tests/support/ScriptsImmediats.h"
#include "tests/support/ServeurPop3Scripte.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtTest>

// The scheduler and the check cycle, with a fake connection, a temporary account file and a
// scripted POP3 server; what the notification window would be told is read from the signals.
class TestPlanificateur : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void decision_data();
    void decision();
    void ticks_data();
    void ticks();
    void suspendreEtReprendre();
    void attenteDemandee_data();
    void attenteDemandee();
    void minuterieEnAvance();
    void reveilDeLOrdinateur();
    void retourDeLaConnexion();
    void evenementsDuBureau_data();
    void evenementsDuBureau();
    void evenementsPendantUnCycle();
    void evenementsPendantUnCycleSuspendu();
    void evenementsSuspendus();
    void reveilDitParLeBureau();
    void tickPendantUnCycle();
    void reglesDAffichage_data();
    void reglesDAffichage();
    void lignesDuCycle();
    void fichierLuEnCoursDeCycle();
    void totalSansDebordement();
    void retourALaLigneDansLeFichier();
    void reglageDeConnexionIncorrect_data();
    void reglageDeConnexionIncorrect();
    void protocoleInconnu_data();
    void protocoleInconnu();
    void serveurMuetPuisCompteSuivant();
    void seulementLesNouveaux();
    void fichierDesNouveauxEnFinDeCycle();
    void motDePasseDuTrousseau_data();
    void motDePasseDuTrousseau();
    void modeImmediat();
    void modeImmediatApresReveil_data();
    void modeImmediatApresReveil();
    void modeImmediatSansIdle_data();
    void modeImmediatSansIdle();
    void modeImmediatEteint();
    void modeImmediatPendantUnCycle();
    void modeImmediatServeurInsistant();
};

namespace {

// What the scheduler tells the notification window, one line per signal, in order.
class Journal
{
public:
    explicit Journal(Planificateur &planificateur)
    {
        QObject::connect(&planificateur, &Planificateur::cadresMasques, [this] { lignes << "cadres masqués"; });
        QObject::connect(&planificateur, &Planificateur::cadreAffiche,
                         [this](int index) { lignes << QStringLiteral("cadre %1").arg(index); });
        QObject::connect(&planificateur, &Planificateur::listesVidees, [this] { lignes << "listes vidées"; });
        QObject::connect(&planificateur, &Planificateur::ligneAjoutee, [this](const QString &ligne, const QString &adresse) {
            lignes << QStringLiteral("ligne ") + ligne + QStringLiteral(" | ") + adresse;
        });
        QObject::connect(&planificateur, &Planificateur::decisionTerminee, [this] { lignes << "décision"; });
        QObject::connect(&planificateur, &Planificateur::glissementDemande, [this] { lignes << "glissement"; });
    }

    QStringList lignes;
};

QByteArray section(const char *nom, const char *utilisateur, const char *passe, const char *url,
                   const char *verification, const char *serveur = "127.0.0.1")
{
    return QByteArray("[") + nom + "]\nserveur=" + serveur + "\nutilisateur=" + utilisateur + "\npasse=" + passe
           + "\nurl=" + url + "\nverification=" + verification + "\n";
}

// A server's whole dialogue for one account.
QString session(const QString &utilisateur, const QString &passe, const QString &reponseStat)
{
    return QStringLiteral("S: +OK\nC: USER %1\nS: +OK\nC: PASS %2\nS: +OK\nC: STAT\nS: %3")
        .arg(utilisateur, passe, reponseStat);
}

// The desktop's services as a test wants them: followed or not, their signals emitted by hand.
class SommeilEtReseauDeTest : public SommeilEtReseau
{
public:
    SommeilEtReseauDeTest(bool sommeil, bool reseau) : m_sommeil(sommeil), m_reseau(reseau) {}
    bool sommeilSuivi() const override { return m_sommeil; }
    bool reseauSuivi() const override { return m_reseau; }

private:
    bool m_sommeil;
    bool m_reseau;
};

// The scheduler in a whole program context on the test's own clocks, its journal, and a scripted
// server for its accounts.
struct Banc
{
    explicit Banc(const QStringList &scripts = {})
        : serveur(scripts)
    {
        planificateur.dialogue().setPort(serveur.port());
        planificateur.immediat().setPort(serveur.port());
        planificateur.setIntervalleVerification(600);
        planificateur.setHorloge([this] { return mur; });
        planificateur.setHorlogeMonotone([this] { return temps; });
    }

    // A second goes by and the timer fires.
    void tic()
    {
        temps += 1000;
        mur += 1000;
        planificateur.LancerVerification();
    }

    // The ticks at which a decision was made, out of `nombre` ticks a second apart from now on.
    QList<int> decisionsSur(int nombre)
    {
        QList<int> decisions;
        for (int tick = 1; tick <= nombre; ++tick) {
            const qsizetype avant = journal.lignes.count(QStringLiteral("décision"));
            tic();
            if (journal.lignes.count(QStringLiteral("décision")) > avant)
                decisions << tick;
        }
        return decisions;
    }

    bool cycleTermine()
    {
        return QTest::qWaitFor([this] { return !planificateur.cycleEnCours(); }, 10000);
    }

    void connexion(bool configuree, bool active)
    {
        env.connexion.configuree = configuree;
        env.connexion.active = active;
    }

    // The monotonic clock stands still while the computer sleeps; the wall clock does not.
    qint64 temps = 5000000;
    qint64 mur = 1700000000000;
    EnvironnementTest env;
    ServeurPop3Scripte serveur;
    Planificateur planificateur{env.connexion, env.comptes, env.reglages, env.identifiants};
    Journal journal{planificateur};
};

const QString Decision = QStringLiteral("décision");

const QByteArray CompteImap = "[Imap]\nserveur=127.0.0.1\nutilisateur=a\npasse=secret-a\nurl=\nverification=OUI\n"
                              "securite=AUCUNE\nport=143\nprotocole=IMAP\n";

// The periodic checks' IMAP dialogue for that account.
const QString DialogueImapPeriodique = QStringLiteral(
    "S: * OK\nC: a1 LOGIN \"a\" \"secret-a\"\nS: a1 OK\nC: a2 STATUS INBOX (MESSAGES UNSEEN)\n"
    "S: * STATUS INBOX (MESSAGES 2 UNSEEN 1)\nS: a2 OK\nC: a3 LOGOUT\nS: a3 OK");

// The immediate mode's connection for that account, up to the capabilities.
QString ouvertureImmediate(const QString &capacites)
{
    return ScriptsImmediats::ouverture(QStringLiteral("a"), QStringLiteral("secret-a"), capacites);
}

}

void TestPlanificateur::decision_data()
{
    QTest::addColumn<bool>("configuree");
    QTest::addColumn<bool>("active");
    QTest::addColumn<QByteArray>("fichier");
    QTest::addColumn<QStringList>("attendu");

    const QByteArray avecCompte = section("Perso", "perso", "p", "", "OUI");
    const QByteArray sansCompte = section("Perso", "perso", "p", "", "NON");
    const QByteArray absent;
    const QStringList cycle = {"cadres masqués", "listes vidées", "ligne Perso [2 messages reçus] | xxx", Decision,
                               "glissement"};
    const auto cadre = [](int index) {
        return QStringList{"cadres masqués", QStringLiteral("cadre %1").arg(index), Decision, "glissement"};
    };

    QTest::newRow("configurée, active, compte à vérifier") << true << true << avecCompte << cycle;
    QTest::newRow("configurée, active, aucun compte à vérifier") << true << true << sansCompte << cadre(1);
    QTest::newRow("configurée, active, fichier absent") << true << true << absent << cadre(1);
    QTest::newRow("configurée, inactive") << true << false << avecCompte << cadre(2);
    QTest::newRow("non configurée, active") << false << true << avecCompte << cycle;
    QTest::newRow("non configurée, active, aucun compte à vérifier")
        << false << true << sansCompte << QStringList{"cadres masqués", "listes vidées", Decision, "glissement"};
    QTest::newRow("non configurée, active, fichier absent") << false << true << absent << cadre(3);
    QTest::newRow("non configurée, inactive") << false << false << avecCompte << cadre(0);
}

void TestPlanificateur::decision()
{
    QFETCH(bool, configuree);
    QFETCH(bool, active);
    QFETCH(QByteArray, fichier);
    QFETCH(QStringList, attendu);

    Banc banc({session(QStringLiteral("perso"), QStringLiteral("p"), QStringLiteral("+OK 2 200"))});
    banc.connexion(configuree, active);
    if (!fichier.isEmpty())
        banc.env.ecrireComptes(fichier);

    banc.planificateur.LancerVerification();
    QVERIFY(banc.cycleTermine());

    QCOMPARE(banc.journal.lignes, attendu);
    QCOMPARE(banc.env.connexion.questionsConfiguree, 1);
    QCOMPARE(banc.env.connexion.questionsActive, 1);
    QCOMPARE(banc.serveur.nombreConnexions(), attendu.contains("listes vidées") && fichier.contains("OUI") ? 1 : 0);
    QCOMPARE(banc.planificateur.CompteurVerification(), 1);
    QCOMPARE(banc.serveur.ecart(), QString());
}

void TestPlanificateur::ticks_data()
{
    QTest::addColumn<qint32>("intervalle");
    QTest::addColumn<int>("nombreTicks");
    QTest::addColumn<QList<int>>("ticksDeDecision");

    QTest::newRow("10 minutes") << 600 << 1201 << QList<int>{1, 601, 1201};
    QTest::newRow("3 secondes") << 3 << 10 << QList<int>{1, 4, 7, 10};
    QTest::newRow("1 seconde") << 1 << 4 << QList<int>{1, 2, 3, 4};
    QTest::newRow("0 seconde") << 0 << 3 << QList<int>{1, 2, 3};
}

void TestPlanificateur::ticks()
{
    QFETCH(qint32, intervalle);
    QFETCH(int, nombreTicks);
    QFETCH(QList<int>, ticksDeDecision);

    Banc banc;
    banc.connexion(false, false);
    banc.planificateur.setIntervalleVerification(intervalle);
    QCOMPARE(banc.decisionsSur(nombreTicks), ticksDeDecision);
}

void TestPlanificateur::suspendreEtReprendre()
{
    Banc banc;
    banc.connexion(false, false);
    banc.planificateur.setIntervalleVerification(5);
    Planificateur &p = banc.planificateur;

    for (int tick = 0; tick < 3; ++tick)
        banc.tic();
    QCOMPARE(banc.journal.lignes.count(Decision), 1);
    QCOMPARE(p.CompteurVerification(), 3);

    p.setVerificationActive(false);
    for (int tick = 0; tick < 10; ++tick)
        banc.tic();
    QCOMPARE(p.CompteurVerification(), 3);
    QCOMPARE(banc.journal.lignes.count(Decision), 1);

    // Resuming goes on from the count it had: two more ticks, then the decision.
    p.setVerificationActive(true);
    banc.tic();
    banc.tic();
    QCOMPARE(p.CompteurVerification(), 5);
    QCOMPARE(banc.journal.lignes.count(Decision), 1);
    banc.tic();
    QCOMPARE(banc.journal.lignes.count(Decision), 2);
    QCOMPARE(p.CompteurVerification(), 1);

    // "Vérifier les messages" while suspended resumes, and the next tick decides.
    p.setVerificationActive(false);
    p.verifierMaintenant();
    QVERIFY(p.VerificationActive());
    QCOMPARE(p.CompteurVerification(), 0);
    banc.tic();
    QCOMPARE(banc.journal.lignes.count(Decision), 3);
}

void TestPlanificateur::attenteDemandee_data()
{
    QTest::addColumn<bool>("sommeilSuivi");
    QTest::addColumn<bool>("reseauSuivi");
    QTest::addColumn<bool>("connexionActive");
    QTest::addColumn<qint64>("apresDecision");
    QTest::addColumn<qint64>("apresReprise");

    // Where nothing tells of a sleep, or of the return of a connection found inactive, the timer
    // comes back every minute to look; otherwise it waits for the whole interval.
    QTest::newRow("rien de suivi") << false << false << true << qint64(60000) << qint64(60000);
    QTest::newRow("sommeil suivi") << true << false << true << qint64(600000) << qint64(590000);
    QTest::newRow("sommeil suivi, connexion attendue") << true << false << false << qint64(60000) << qint64(60000);
    QTest::newRow("tout suivi, connexion attendue") << true << true << false << qint64(600000) << qint64(590000);
}

void TestPlanificateur::attenteDemandee()
{
    QFETCH(bool, sommeilSuivi);
    QFETCH(bool, reseauSuivi);
    QFETCH(bool, connexionActive);
    QFETCH(qint64, apresDecision);
    QFETCH(qint64, apresReprise);

    Banc banc;
    banc.connexion(true, connexionActive);
    SommeilEtReseauDeTest evenements(sommeilSuivi, reseauSuivi);
    Planificateur &p = banc.planificateur;
    p.suivre(evenements);
    QSignalSpy attentes(&p, &Planificateur::attenteDemandee);
    QSignalSpy annulations(&p, &Planificateur::attenteAnnulee);
    banc.tic();
    QCOMPARE(banc.journal.lignes.count(Decision), 1);
    QCOMPARE(attentes.last().at(0).toLongLong(), apresDecision);

    // Suspended ten seconds into the interval for half a minute: no timer, the counter stands.
    banc.temps += 10000;
    QCOMPARE(p.CompteurVerification(), 11);
    p.setVerificationActive(false);
    QCOMPARE(annulations.size(), 1);
    banc.temps += 30000;
    QCOMPARE(p.CompteurVerification(), 11);
    p.setVerificationActive(true);
    QCOMPARE(p.CompteurVerification(), 11);
    QCOMPARE(attentes.last().at(0).toLongLong(), apresReprise);

    // Asked again for the same moment, the running timer is left alone.
    const qsizetype demandes = attentes.size();
    p.setIntervalleVerification(600);
    QCOMPARE(attentes.size(), demandes);
}

void TestPlanificateur::minuterieEnAvance()
{
    Banc banc;
    SommeilEtReseauDeTest evenements(true, true);
    banc.planificateur.suivre(evenements);
    banc.tic();
    QSignalSpy attentes(&banc.planificateur, &Planificateur::attenteDemandee);

    // A coarse timer may fire a little early: it is asked again for the rest, and decides then.
    banc.temps += 599500;
    banc.planificateur.LancerVerification();
    QCOMPARE(banc.journal.lignes.count(Decision), 1);
    QCOMPARE(attentes.last().at(0).toLongLong(), qint64(500));
    QCOMPARE(banc.planificateur.CompteurVerification(), 600);
    banc.temps += 500;
    banc.planificateur.LancerVerification();
    QCOMPARE(banc.journal.lignes.count(Decision), 2);
    QCOMPARE(attentes.last().at(0).toLongLong(), qint64(600000));
}

void TestPlanificateur::reveilDeLOrdinateur()
{
    Banc banc;
    banc.connexion(false, false);
    QSignalSpy reveils(&banc.planificateur, &Planificateur::reveil);
    QCOMPARE(banc.decisionsSur(100), QList<int>{1});

    // An hour asleep: the timer fires after it, late by the wall clock, and decides; then the
    // interval counts from there.
    banc.mur += 3600 * 1000;
    QCOMPARE(banc.decisionsSur(601), (QList<int>{1, 601}));
    QCOMPARE(reveils.size(), 1);

    // The wall clock a little ahead, or a timer late on both clocks alike (a busy machine), is no
    // sleep.
    banc.mur += Planificateur::EcartDeReveilMs - 1000;
    QCOMPARE(banc.decisionsSur(10), QList<int>{});
    banc.temps += 60000;
    banc.mur += 60000;
    QCOMPARE(banc.decisionsSur(10), QList<int>{});
    QCOMPARE(reveils.size(), 1);
}

void TestPlanificateur::retourDeLaConnexion()
{
    Banc banc;
    banc.connexion(true, false);
    QSignalSpy retours(&banc.planificateur, &Planificateur::connexionRevenue);
    QCOMPARE(banc.decisionsSur(10), QList<int>{1});
    QVERIFY(banc.journal.lignes.contains(QStringLiteral("cadre 2")));

    banc.env.connexion.active = true;
    QCOMPARE(banc.decisionsSur(10), QList<int>{1});
    QCOMPARE(banc.journal.lignes.filter(QStringLiteral("cadre ")).last(), QStringLiteral("cadre 1"));
    QCOMPARE(retours.size(), 1);

    // A connection that is there is not asked about between decisions.
    const int questions = banc.env.connexion.questionsActive;
    QCOMPARE(banc.decisionsSur(100), QList<int>{});
    QCOMPARE(banc.env.connexion.questionsActive, questions);

    // Where the desktop tells of its return, the connection is never asked about between decisions.
    SommeilEtReseauDeTest evenements(true, true);
    banc.planificateur.suivre(evenements);
    banc.connexion(true, false);
    banc.planificateur.verifierMaintenant();
    QCOMPARE(banc.decisionsSur(1), QList<int>{1});
    const int inactive = banc.env.connexion.questionsActive;
    banc.env.connexion.active = true;
    QCOMPARE(banc.decisionsSur(100), QList<int>{});
    QCOMPARE(banc.env.connexion.questionsActive, inactive);
    Q_EMIT evenements.connexionRevenue();
    QCOMPARE(banc.decisionsSur(1), QList<int>{1});
    QCOMPARE(retours.size(), 2);
}

void TestPlanificateur::evenementsDuBureau_data()
{
    QTest::addColumn<QStringList>("evenements");

    QTest::newRow("réveil") << QStringList{"réveil"};
    QTest::newRow("réseau revenu") << QStringList{"réseau"};
    QTest::newRow("réveil et réseau ensemble") << QStringList{"réveil", "réseau"};
    QTest::newRow("réseau, réveil, réseau") << QStringList{"réseau", "réveil", "réseau"};
}

// Whatever the desktop says at once makes one check, within a second, and the interval starts
// again from it.
void TestPlanificateur::evenementsDuBureau()
{
    QFETCH(QStringList, evenements);

    Banc banc;
    SommeilEtReseauDeTest bureau(true, true);
    Planificateur &p = banc.planificateur;
    p.suivre(bureau);
    QSignalSpy reveils(&p, &Planificateur::reveil);
    QSignalSpy retours(&p, &Planificateur::connexionRevenue);
    QSignalSpy attentes(&p, &Planificateur::attenteDemandee);
    QCOMPARE(banc.decisionsSur(100), QList<int>{1});
    for (const QString &evenement : std::as_const(evenements)) {
        if (evenement == QStringLiteral("réveil"))
            Q_EMIT bureau.reveil();
        else
            Q_EMIT bureau.connexionRevenue();
    }
    QCOMPARE(reveils.size(), evenements.count(QStringLiteral("réveil")));
    QCOMPARE(retours.size(), evenements.count(QStringLiteral("réseau")));
    QCOMPARE(p.CompteurVerification(), 0);
    QCOMPARE(attentes.last().at(0).toLongLong(), Planificateur::RegroupementMs);
    QCOMPARE(banc.decisionsSur(700), (QList<int>{1, 601}));
}

void TestPlanificateur::evenementsPendantUnCycle()
{
    Banc banc({QStringLiteral("S: +OK\nC: USER a\nPAUSE\nS: +OK\nC: PASS pa\nS: +OK\nC: STAT\nS: +OK 1 10"),
               session(QStringLiteral("a"), QStringLiteral("pa"), QStringLiteral("+OK 2 20"))});
    banc.env.ecrireComptes(section("A", "a", "pa", "", "OUI"));
    SommeilEtReseauDeTest bureau(true, true);
    Planificateur &p = banc.planificateur;
    p.suivre(bureau);

    banc.tic();
    QTRY_COMPARE(banc.serveur.recu(0), QByteArray("USER a\r\n"));
    QSignalSpy attentes(&p, &Planificateur::attenteDemandee);
    Q_EMIT bureau.reveil();
    Q_EMIT bureau.connexionRevenue();
    QCOMPARE(attentes.size(), 0);
    banc.serveur.reprendre(0);
    QVERIFY(banc.cycleTermine());

    // The cycle may have started before the network was back: one more check follows it.
    QCOMPARE(p.CompteurVerification(), 0);
    banc.tic();
    QVERIFY(p.cycleEnCours());
    QVERIFY(banc.cycleTermine());
    QCOMPARE(banc.journal.lignes.count(Decision), 2);
    QCOMPARE(p.CompteurVerification(), 1);
    QCOMPARE(banc.decisionsSur(100), QList<int>{});
    QCOMPARE(banc.serveur.nombreConnexions(), 2);
    QCOMPARE(banc.journal.lignes.filter(QStringLiteral("ligne ")),
             QStringList({"ligne A [1 message reçu] | xxx", "ligne A [2 messages reçus] | xxx"}));
}

void TestPlanificateur::evenementsPendantUnCycleSuspendu()
{
    Banc banc({QStringLiteral("S: +OK\nC: USER a\nPAUSE\nS: +OK\nC: PASS pa\nS: +OK\nC: STAT\nS: +OK 1 10")});
    banc.env.ecrireComptes(section("A", "a", "pa", "", "OUI"));
    SommeilEtReseauDeTest bureau(true, true);
    Planificateur &p = banc.planificateur;
    p.suivre(bureau);

    banc.tic();
    QTRY_COMPARE(banc.serveur.recu(0), QByteArray("USER a\r\n"));
    Q_EMIT bureau.reveil();
    p.setVerificationActive(false);
    banc.serveur.reprendre(0);
    QVERIFY(banc.cycleTermine());

    // Suspended before the cycle ended: what the desktop said is dropped.
    p.setVerificationActive(true);
    QCOMPARE(p.CompteurVerification(), 1);
    QCOMPARE(banc.decisionsSur(100), QList<int>{});
    QCOMPARE(banc.serveur.nombreConnexions(), 1);
}

void TestPlanificateur::evenementsSuspendus()
{
    Banc banc;
    SommeilEtReseauDeTest bureau(true, true);
    Planificateur &p = banc.planificateur;
    p.suivre(bureau);
    QCOMPARE(banc.decisionsSur(5), QList<int>{1});
    p.setVerificationActive(false);
    QSignalSpy attentes(&p, &Planificateur::attenteDemandee);
    Q_EMIT bureau.reveil();
    Q_EMIT bureau.connexionRevenue();
    QCOMPARE(attentes.size(), 0);
    QCOMPARE(banc.decisionsSur(10), QList<int>{});
    QCOMPARE(p.CompteurVerification(), 5);

    // Resumed, the counter goes on where it stood.
    p.setVerificationActive(true);
    QCOMPARE(banc.decisionsSur(600), QList<int>{596});
}

// Told by the desktop, a wake-up is not seen a second time from the timer's lateness.
void TestPlanificateur::reveilDitParLeBureau()
{
    Banc banc;
    SommeilEtReseauDeTest bureau(true, true);
    banc.planificateur.suivre(bureau);
    QSignalSpy reveils(&banc.planificateur, &Planificateur::reveil);
    QCOMPARE(banc.decisionsSur(5), QList<int>{1});

    banc.mur += 3600 * 1000;
    Q_EMIT bureau.reveil();
    QCOMPARE(banc.decisionsSur(700), (QList<int>{1, 601}));
    QCOMPARE(reveils.size(), 1);
}

void TestPlanificateur::tickPendantUnCycle()
{
    Banc banc({QStringLiteral("S: +OK\nC: USER a\nPAUSE\nS: +OK\nC: PASS pa\nS: +OK\nC: STAT\nS: +OK 1 10"),
               session(QStringLiteral("b"), QStringLiteral("pb"), QStringLiteral("+OK 2 20"))});
    banc.env.ecrireComptes(section("A", "a", "pa", "", "OUI") + section("B", "b", "pb", "", "OUI"));
    Planificateur &p = banc.planificateur;

    p.LancerVerification();
    QTRY_COMPARE(banc.serveur.recu(0), QByteArray("USER a\r\n"));
    QVERIFY(p.cycleEnCours());
    const QStringList pendant = banc.journal.lignes;
    for (int tick = 0; tick < 5; ++tick)
        banc.tic();
    QCOMPARE(banc.journal.lignes, pendant);
    QCOMPARE(p.CompteurVerification(), 0);
    QCOMPARE(banc.serveur.nombreConnexions(), 1);

    // An immediate check asked for now is the cycle under way.
    p.setIntervalleVerification(600);
    p.verifierMaintenant();
    banc.serveur.reprendre(0);
    QVERIFY(banc.cycleTermine());
    QCOMPARE(banc.journal.lignes.count(Decision), 1);
    QCOMPARE(p.CompteurVerification(), 1);
    banc.tic();
    QCOMPARE(banc.journal.lignes.count(Decision), 1);
    QCOMPARE(p.CompteurVerification(), 2);
    QCOMPARE(banc.journal.lignes.filter(QStringLiteral("ligne ")),
             QStringList({"ligne A [1 message reçu] | xxx", "ligne B [2 messages reçus] | xxx"}));
    QCOMPARE(banc.serveur.nombreConnexions(), 2);
    QCOMPARE(banc.serveur.ecart(), QString());
}

void TestPlanificateur::reglesDAffichage_data()
{
    QTest::addColumn<QString>("zeroMessage");
    QTest::addColumn<QString>("connexionInactive");
    QTest::addColumn<QString>("cyclePrecedent");
    QTest::addColumn<QString>("resultat");
    QTest::addColumn<bool>("glissement");

    const QString aucun;
    const QString zero = QStringLiteral("+OK 0 0");
    const QString trois = QStringLiteral("+OK 3 300");
    const QString refus = QStringLiteral("-ERR");

    QTest::newRow("cycle sans message, règle zéro") << "1" << "" << aucun << zero << false;
    QTest::newRow("cycle en erreur, règle zéro") << "1" << "" << aucun << refus << false;
    QTest::newRow("cycle sans message, règle zéro à 0") << "0" << "" << aucun << zero << true;
    QTest::newRow("cycle sans message, règle zéro autre que 1") << "oui" << "" << aucun << zero << true;
    QTest::newRow("cycle avec messages, règle zéro") << "1" << "1" << aucun << trois << true;
    QTest::newRow("cadre 2, règle connexion inactive") << "" << "1" << aucun << "cadre 2" << false;
    QTest::newRow("cadre 2, règle connexion inactive à 0") << "" << "0" << aucun << "cadre 2" << true;
    QTest::newRow("cadre 0, règle connexion inactive") << "" << "1" << aucun << "cadre 0" << true;
    QTest::newRow("cadre 0 avant tout cycle, règle zéro") << "1" << "" << aucun << "cadre 0" << false;
    QTest::newRow("cadre 0 après un cycle de 3 messages, règle zéro") << "1" << "" << trois << "cadre 0" << true;
    QTest::newRow("cadre 1 après un cycle sans message, règle zéro") << "1" << "" << zero << "cadre 1" << false;
    QTest::newRow("cadre 3 après un cycle de 3 messages, règle zéro") << "1" << "" << trois << "cadre 3" << true;
    QTest::newRow("cadre 2 après un cycle de 3 messages, deux règles") << "1" << "1" << trois << "cadre 2" << false;
}

void TestPlanificateur::reglesDAffichage()
{
    QFETCH(QString, zeroMessage);
    QFETCH(QString, connexionInactive);
    QFETCH(QString, cyclePrecedent);
    QFETCH(QString, resultat);
    QFETCH(bool, glissement);

    QStringList scripts;
    for (const QString &reponse : {cyclePrecedent, resultat}) {
        if (!reponse.isEmpty() && !reponse.startsWith(QLatin1String("cadre")))
            scripts << session(QStringLiteral("a"), QStringLiteral("pa"), reponse);
    }
    Banc banc(scripts);
    banc.env.reglages.ecrire(QStringLiteral("affichage zero message"), zeroMessage);
    banc.env.reglages.ecrire(QStringLiteral("connexion inactive"), connexionInactive);
    banc.env.ecrireComptes(section("A", "a", "pa", "", "OUI"));
    Planificateur &p = banc.planificateur;

    if (!cyclePrecedent.isEmpty()) {
        p.LancerVerification();
        QVERIFY(banc.cycleTermine());
        p.verifierMaintenant();
    }

    const QString cadre = resultat.startsWith(QLatin1String("cadre")) ? resultat : QString();
    if (cadre == QLatin1String("cadre 0"))
        banc.connexion(false, false);
    else if (cadre == QLatin1String("cadre 1"))
        banc.env.ecrireComptes(section("A", "a", "pa", "", "NON"));
    else if (cadre == QLatin1String("cadre 2"))
        banc.connexion(true, false);
    else if (cadre == QLatin1String("cadre 3")) {
        banc.connexion(false, true);
        QVERIFY(QFile::remove(banc.env.comptes.chemin()));
    }
    banc.journal.lignes.clear();
    p.LancerVerification();
    QVERIFY(banc.cycleTermine());

    QCOMPARE(banc.journal.lignes.count(Decision), 1);
    QCOMPARE(banc.journal.lignes.last() == QLatin1String("glissement"), glissement);
    if (cadre.isEmpty()) {
        // Hidden or not, the lists are refreshed.
        QCOMPARE(banc.journal.lignes.count(QStringLiteral("listes vidées")), 1);
        QVERIFY(banc.journal.lignes.filter(QStringLiteral("ligne A [")).size() == 1);
    } else {
        QVERIFY(banc.journal.lignes.contains(cadre));
    }
    QCOMPARE(banc.serveur.ecart(), QString());
}

void TestPlanificateur::lignesDuCycle()
{
    Banc banc({session(QStringLiteral("perso"), QStringLiteral("p1"), QStringLiteral("+OK 2 3456")),
               session(QStringLiteral("travail"), QStringLiteral("p2"), QStringLiteral("+OK 0 0")),
               QStringLiteral("S: +OK\nC: USER dernier\nS: +OK\nC: PASS p3\nS: -ERR [AUTH] echec")});
    banc.env.ecrireComptes(";Vigipost\n\n" + section("Perso", "perso", "p1", "", "OUI")
                           + section("Travail", "travail", "p2", "http://webmail.exemple.invalid/", "OUI")
                           + section("Ancien", "", "", "", "OUI", "") + section("Bureau", "bureau", "p4", "", "NON")
                           + section("Minuscule", "minuscule", "p5", "", "oui")
                           + section("Dernier", "dernier", "p3", "", "OUI"));

    banc.planificateur.LancerVerification();
    QVERIFY(banc.cycleTermine());

    QCOMPARE(banc.journal.lignes,
             QStringList({"cadres masqués", "listes vidées", "ligne Perso [2 messages reçus] | xxx",
                          "ligne Travail* [0 message reçu] | http://webmail.exemple.invalid/",
                          "ligne Dernier [ERREUR: passe incorrect] | xxx", Decision, "glissement"}));
    QCOMPARE(banc.planificateur.TotalMessages(), 2);
    QCOMPARE(banc.serveur.nombreConnexions(), 3);
    QCOMPARE(banc.serveur.recu(0), QByteArray("USER perso\r\nPASS p1\r\nSTAT\r\n"));
    QCOMPARE(banc.serveur.recu(2), QByteArray("USER dernier\r\nPASS p3\r\n"));
    QCOMPARE(banc.serveur.ecart(), QString());
    // Passwords kept in the file: the keyring is never asked.
    QVERIFY(banc.env.trousseau.journal.isEmpty());
}

void TestPlanificateur::fichierLuEnCoursDeCycle()
{
    Banc banc({QStringLiteral("S: +OK\nPAUSE\nC: USER a\nS: +OK\nC: PASS pa\nS: +OK\nC: STAT\nS: +OK 1 10"),
               session(QStringLiteral("c"), QStringLiteral("nouveau"), QStringLiteral("+OK 4 40"))});
    banc.env.ecrireComptes(section("A", "a", "pa", "", "OUI") + section("B", "b", "pb", "", "OUI")
                           + section("C", "c", "pc", "", "OUI"));

    banc.planificateur.LancerVerification();
    QTRY_COMPARE(banc.serveur.nombreConnexions(), 1);
    // The options window changes the file while the cycle waits for the first server.
    FichierComptes &comptes = banc.env.comptes;
    QVERIFY(comptes.EcrireIni(QStringLiteral("B"), QStringLiteral("serveur"), QString()));
    QVERIFY(comptes.EcrireIni(QStringLiteral("C"), QStringLiteral("passe"), QStringLiteral("nouveau")));
    QVERIFY(comptes.EcrireIni(QStringLiteral("C"), QStringLiteral("url"), QStringLiteral("http://c.exemple.invalid/")));
    QVERIFY(comptes.EcrireIni(QStringLiteral("A"), QStringLiteral("url"), QStringLiteral("http://a.exemple.invalid/")));
    banc.serveur.reprendre(0);
    QVERIFY(banc.cycleTermine());

    QCOMPARE(banc.journal.lignes.filter(QStringLiteral("ligne ")),
             QStringList({"ligne A* [1 message reçu] | http://a.exemple.invalid/",
                          "ligne C* [4 messages reçus] | http://c.exemple.invalid/"}));
    QCOMPARE(banc.planificateur.TotalMessages(), 5);
    QCOMPARE(banc.serveur.ecart(), QString());
}

void TestPlanificateur::totalSansDebordement()
{
    Banc banc({session(QStringLiteral("a"), QStringLiteral("pa"), QStringLiteral("+OK 2147483647 1")),
               session(QStringLiteral("b"), QStringLiteral("pb"), QStringLiteral("+OK 5 5"))});
    banc.env.ecrireComptes(section("A", "a", "pa", "", "OUI") + section("B", "b", "pb", "", "OUI"));

    banc.planificateur.LancerVerification();
    QVERIFY(banc.cycleTermine());

    QCOMPARE(banc.journal.lignes.filter(QStringLiteral("ligne ")),
             QStringList({"ligne A [2147483647 messages reçus] | xxx", "ligne B [5 messages reçus] | xxx"}));
    QCOMPARE(banc.planificateur.TotalMessages(), 2147483647);
}

void TestPlanificateur::retourALaLigneDansLeFichier()
{
    Banc banc({session(QStringLiteral("y"), QStringLiteral("py"), QStringLiteral("+OK 1 10"))});
    banc.env.ecrireComptes(section("X", "x", "secret\rDELE 1", "", "OUI") + section("Y", "y", "py", "", "OUI"));

    banc.planificateur.LancerVerification();
    QVERIFY(banc.cycleTermine());

    QCOMPARE(banc.journal.lignes.filter(QStringLiteral("ligne ")),
             QStringList({"ligne X [ERREUR: caractère interdit dans l'utilisateur ou le passe] | xxx",
                          "ligne Y [1 message reçu] | xxx"}));
    QCOMPARE(banc.serveur.nombreConnexions(), 1);
    QCOMPARE(banc.serveur.recu(0), QByteArray("USER y\r\nPASS py\r\nSTAT\r\n"));
}

void TestPlanificateur::reglageDeConnexionIncorrect_data()
{
    QTest::addColumn<QByteArray>("cles");

    QTest::newRow("sécurité inconnue") << QByteArray("securite=TLS\n");
    QTest::newRow("sécurité en minuscules") << QByteArray("securite=ssl\n");
    QTest::newRow("port nul") << QByteArray("securite=AUCUNE\nport=0\n");
    QTest::newRow("port trop grand") << QByteArray("port=65536\n");
    QTest::newRow("port négatif") << QByteArray("port=-110\n");
    QTest::newRow("port avec une lettre") << QByteArray("port=11O\n");
    QTest::newRow("empreinte trop courte") << QByteArray("securite=SSL\nempreinte=AB:CD\n");
    QTest::newRow("empreinte pas hexadécimale") << QByteArray("securite=SSL\nempreinte=") + QByteArray(64, 'G') + "\n";
}

// A setting the program cannot read never becomes a clear connection: the account gets its line
// and no connection at all, and the cycle goes on.
void TestPlanificateur::reglageDeConnexionIncorrect()
{
    QFETCH(QByteArray, cles);

    Banc banc({session(QStringLiteral("y"), QStringLiteral("py"), QStringLiteral("+OK 1 10"))});
    banc.env.ecrireComptes(section("X", "x", "px", "", "OUI") + cles + section("Y", "y", "py", "", "OUI"));

    banc.planificateur.LancerVerification();
    QVERIFY(banc.cycleTermine());

    QCOMPARE(banc.journal.lignes.filter(QStringLiteral("ligne ")),
             QStringList({"ligne X [ERREUR: réglage de sécurité ou port incorrect] | xxx",
                          "ligne Y [1 message reçu] | xxx"}));
    QCOMPARE(banc.serveur.nombreConnexions(), 1);
    QCOMPARE(banc.serveur.recu(0), QByteArray("USER y\r\nPASS py\r\nSTAT\r\n"));
}

void TestPlanificateur::protocoleInconnu_data()
{
    QTest::addColumn<QByteArray>("protocole");

    QTest::newRow("autre protocole") << QByteArray("SMTP");
    QTest::newRow("en minuscules") << QByteArray("pop3");
}

void TestPlanificateur::protocoleInconnu()
{
    QFETCH(QByteArray, protocole);

    Banc banc({session(QStringLiteral("y"), QStringLiteral("py"), QStringLiteral("+OK 1 10"))});
    banc.env.ecrireComptes(section("X", "x", "px", "", "OUI") + "protocole=" + protocole + "\n"
                           + section("Y", "y", "py", "", "OUI"));

    banc.planificateur.LancerVerification();
    QVERIFY(banc.cycleTermine());

    QCOMPARE(banc.journal.lignes.filter(QStringLiteral("ligne ")),
             QStringList({"ligne X [ERREUR: protocole inconnu] | xxx", "ligne Y [1 message reçu] | xxx"}));
    QCOMPARE(banc.serveur.nombreConnexions(), 1);
}

void TestPlanificateur::serveurMuetPuisCompteSuivant()
{
    Banc banc({QString(), session(QStringLiteral("b"), QStringLiteral("pb"), QStringLiteral("+OK 1 10"))});
    banc.env.ecrireComptes(section("A", "a", "pa", "", "OUI") + section("B", "b", "pb", "", "OUI"));
    banc.planificateur.dialogue().setDelaiMaximal(1000);

    banc.planificateur.LancerVerification();
    QVERIFY(banc.cycleTermine());

    QCOMPARE(banc.journal.lignes.filter(QStringLiteral("ligne ")),
             QStringList({"ligne A [ERREUR: le serveur ne répond pas] | xxx", "ligne B [1 message reçu] | xxx"}));
    QCOMPARE(banc.planificateur.TotalMessages(), 1);
}

// A whole session in the new-message mode: the count, then the list of unique ids.
QString sessionAvecIdentifiants(const QStringList &identifiants)
{
    QString script = QStringLiteral("S: +OK\nC: USER a\nS: +OK\nC: PASS secret-a\nS: +OK\nC: STAT\nS: +OK %1 100\n"
                                    "C: UIDL\nS: +OK\n")
                         .arg(identifiants.size());
    for (int numero = 0; numero < identifiants.size(); ++numero)
        script += QStringLiteral("S: %1 %2\n").arg(numero + 1).arg(identifiants[numero]);
    return script + QStringLiteral("S: .");
}

void TestPlanificateur::seulementLesNouveaux()
{
    const QString refus = QStringLiteral("S: +OK\nC: USER a\nS: +OK\nC: PASS secret-a\nS: -ERR non");
    Banc banc({sessionAvecIdentifiants({"x1", "x2"}), sessionAvecIdentifiants({"x1", "x2"}),
               sessionAvecIdentifiants({"x1", "x2", "x3"}), sessionAvecIdentifiants({"x2", "x3"}), refus, refus,
               sessionAvecIdentifiants({"x2", "x3", "x4", "x5"})});
    banc.env.reglages.ecrire(QStringLiteral("nouveaux seulement"), QStringLiteral("1"));
    banc.env.ecrireComptes(section("A", "a", "secret-a", "", "OUI"));

    QStringList lignes;
    QList<bool> glissements;
    for (int cycle = 0; cycle < 7; ++cycle) {
        banc.journal.lignes.clear();
        banc.planificateur.verifierMaintenant();
        banc.planificateur.LancerVerification();
        QVERIFY(banc.cycleTermine());
        lignes << banc.journal.lignes.filter(QStringLiteral("ligne ")).value(0);
        glissements << banc.journal.lignes.contains(QStringLiteral("glissement"));
    }

    QCOMPARE(lignes, QStringList({
                         // The first check only records.
                         "ligne A [2 messages reçus] | xxx",
                         "ligne A [2 messages reçus] | xxx",
                         "ligne A [3 messages reçus, dont 1 nouveau] | xxx",
                         // A message gone is no news.
                         "ligne A [2 messages reçus] | xxx",
                         "ligne A [ERREUR: passe incorrect] | xxx",
                         "ligne A [ERREUR: passe incorrect] | xxx",
                         // The last successful check is the reference.
                         "ligne A [4 messages reçus, dont 2 nouveaux] | xxx",
                     }));
    // The window comes for new messages, and for a count that turned into an error.
    QCOMPARE(glissements, (QList<bool>{false, false, true, false, true, false, true}));
    const QByteArray etat = [&] {
        QFile fichier(banc.env.fichier(QStringLiteral("nouveaux.json")));
        fichier.open(QIODevice::ReadOnly);
        return fichier.readAll();
    }();
    QVERIFY(etat.contains("x5"));
    QVERIFY(!etat.contains("secret"));
}

// What the new-message mode learnt is written once, when the cycle ends, and without the
// mailboxes that the account file no longer names.
void TestPlanificateur::fichierDesNouveauxEnFinDeCycle()
{
    const QString b = QStringLiteral("S: +OK\nC: USER b\nPAUSE\nS: +OK\nC: PASS secret-b\nS: +OK\nC: STAT\n"
                                     "S: +OK 1 100\nC: UIDL\nS: +OK\nS: 1 y1\nS: .");
    Banc banc({sessionAvecIdentifiants({"x1"}), b, sessionAvecIdentifiants({"x1", "x2"})});
    banc.env.reglages.ecrire(QStringLiteral("nouveaux seulement"), QStringLiteral("1"));
    banc.env.ecrireComptes(section("A", "a", "secret-a", "", "OUI") + section("B", "b", "secret-b", "", "OUI"));
    const QString chemin = banc.env.fichier(QStringLiteral("nouveaux.json"));
    const auto boites = [&chemin] {
        QFile fichier(chemin);
        fichier.open(QIODevice::ReadOnly);
        return QJsonDocument::fromJson(fichier.readAll()).object().keys();
    };

    banc.planificateur.LancerVerification();
    // A's dialogue has ended once B's has started.
    QTRY_COMPARE(banc.serveur.nombreConnexions(), 2);
    QVERIFY(!QFile::exists(chemin));
    banc.serveur.reprendre(1);
    QVERIFY(banc.cycleTermine());
    QCOMPARE(boites(), QStringList({"POP3 127.0.0.1:110 a", "POP3 127.0.0.1:110 b"}));

    banc.env.ecrireComptes(section("A", "a", "secret-a", "", "OUI"));
    banc.journal.lignes.clear();
    banc.planificateur.verifierMaintenant();
    banc.planificateur.LancerVerification();
    QVERIFY(banc.cycleTermine());
    QCOMPARE(banc.journal.lignes.filter(QStringLiteral("ligne ")),
             QStringList({"ligne A [2 messages reçus, dont 1 nouveau] | xxx"}));
    QCOMPARE(boites(), QStringList({"POP3 127.0.0.1:110 a"}));
    QCOMPARE(banc.serveur.ecart(), QString());
}

void TestPlanificateur::motDePasseDuTrousseau_data()
{
    QTest::addColumn<QString>("trousseau");
    QTest::addColumn<QString>("ligne");

    const QString compte = QStringLiteral("ligne X [1 message reçu] | xxx");
    const QString inaccessible = QStringLiteral("ligne X [ERREUR: trousseau inaccessible] | xxx");
    QTest::newRow("il répond") << "répond" << compte;
    QTest::newRow("il répond tard") << "tard" << compte;
    QTest::newRow("verrouillé") << "verrou" << inaccessible;
    QTest::newRow("il ne répond jamais") << "muet" << inaccessible;
    // The answer that comes after the limit starts nothing.
    QTest::newRow("il répond après la limite") << "trop tard" << inaccessible;
    QTest::newRow("sans l'entrée du compte") << "absente" << "ligne X [ERREUR: mot de passe absent du trousseau] | xxx";
}

// With the passwords in the keyring, the cycle waits for its answer as it waits for a server, and
// an account whose password does not come sends nothing. A password still in the file is used.
void TestPlanificateur::motDePasseDuTrousseau()
{
    QFETCH(QString, trousseau);
    QFETCH(QString, ligne);

    const bool connecte = ligne.contains(QStringLiteral("reçu"));
    QStringList scripts;
    if (connecte)
        scripts.append(session(QStringLiteral("x"), QStringLiteral("secret x"), QStringLiteral("+OK 1 10")));
    scripts.append(session(QStringLiteral("y"), QStringLiteral("py"), QStringLiteral("+OK 2 20")));
    Banc banc(scripts);
    banc.env.reglages.ecrire(QStringLiteral("trousseau"), QStringLiteral("1"));
    banc.env.ecrireComptes(section("X", "x", "", "", "OUI") + section("Y", "y", "py", "", "OUI"));
    FauxTrousseau &faux = banc.env.trousseau;
    if (trousseau != QLatin1String("absente"))
        faux.entrees.insert(QStringLiteral("X|127.0.0.1|x"), QStringLiteral("secret x"));
    faux.reponsesDifferees = trousseau.contains(QStringLiteral("tard"));
    faux.muet = trousseau == QLatin1String("muet");
    if (trousseau == QLatin1String("verrou"))
        faux.panne = trousseau;
    const bool limiteCourte = trousseau == QLatin1String("muet") || trousseau == QLatin1String("trop tard");
    banc.planificateur.dialogue().setDelaiMaximal(limiteCourte ? 1000 : 5000);

    banc.planificateur.LancerVerification();
    if (trousseau == QLatin1String("tard")) {
        QTRY_COMPARE(faux.enAttente(), 1);
        QVERIFY(banc.planificateur.cycleEnCours());
        QCOMPARE(banc.serveur.nombreConnexions(), 0);
        QVERIFY(faux.repondre());
    }
    QVERIFY(banc.cycleTermine());
    if (trousseau == QLatin1String("trop tard")) {
        QVERIFY(faux.repondre());
        QCoreApplication::processEvents();
    }

    QCOMPARE(banc.journal.lignes.filter(QStringLiteral("ligne ")),
             QStringList({ligne, QStringLiteral("ligne Y [2 messages reçus] | xxx")}));
    QCOMPARE(faux.journal, QStringList({QStringLiteral("lire X|127.0.0.1|x")}));
    QCOMPARE(banc.serveur.nombreConnexions(), connecte ? 2 : 1);
    QCOMPARE(banc.serveur.recu(0), connecte ? QByteArray("USER x\r\nPASS secret x\r\nSTAT\r\n")
                                            : QByteArray("USER y\r\nPASS py\r\nSTAT\r\n"));
    QCOMPARE(banc.serveur.ecart(), QString());
}

QTEST_GUILESS_MAIN(TestPlanificateur)
#include "tst_planificateur.moc"

// An IMAP account whose server offers IDLE: out of the periodic checks while its connection is
// up; its line changes at once, and the window comes only for new messages. "Vérifier" reads it
// on the same connection, "Suspendre" closes it.
void TestPlanificateur::modeImmediat()
{
    const QString connexion = ouvertureImmediate(QStringLiteral("IMAP4rev1 IDLE"))
                              + QStringLiteral("C: a3 EXAMINE INBOX\nS: a3 OK [READ-ONLY]\n") + ScriptsImmediats::lecture(4, 1, 10)
                              + QStringLiteral("PAUSE\nS: * 3 EXISTS\nC: DONE\nS: a5 OK\n") + ScriptsImmediats::lecture(6, 2, 11)
                              + QStringLiteral("PAUSE\nS: * 1 FETCH (FLAGS (\\Seen))\nC: DONE\nS: a7 OK\n")
                              + ScriptsImmediats::lecture(8, 1, 11) + QStringLiteral("C: DONE\nS: a9 OK\n")
                              + ScriptsImmediats::lecture(10, 1, 11);
    Banc banc({DialogueImapPeriodique, connexion});
    banc.env.reglages.ecrire(QStringLiteral("immediat"), QStringLiteral("1"));
    banc.env.ecrireComptes(CompteImap);

    banc.tic();
    QVERIFY(banc.cycleTermine());
    QTRY_VERIFY_WITH_TIMEOUT(banc.planificateur.immediat().connectee(QStringLiteral("Imap")), 10000);
    // The first count of the connection tells nothing new: the cycle told it.
    QTRY_VERIFY(banc.serveur.recu(1).endsWith("a5 IDLE\r\n"));
    QCOMPARE(banc.journal.lignes.mid(banc.journal.lignes.lastIndexOf(QStringLiteral("glissement")) + 1),
             QStringList({"listes vidées", "ligne Imap [1 message non lu] | xxx"}));

    banc.journal.lignes.clear();
    banc.serveur.reprendre(1);
    QTRY_VERIFY_WITH_TIMEOUT(banc.journal.lignes.contains(QStringLiteral("glissement")), 10000);
    QCOMPARE(banc.journal.lignes,
             QStringList({"listes vidées", "ligne Imap [2 messages non lus] | xxx", "décision", "glissement"}));
    QCOMPARE(banc.planificateur.TotalMessages(), 2);
    QTRY_VERIFY(banc.serveur.recu(1).endsWith("a7 IDLE\r\n"));

    // A message read elsewhere: the line changes, the window stays where it is.
    banc.journal.lignes.clear();
    banc.serveur.reprendre(1);
    QTRY_VERIFY_WITH_TIMEOUT(banc.serveur.recu(1).endsWith("a9 IDLE\r\n"), 10000);
    QTRY_COMPARE(banc.journal.lignes, QStringList({"listes vidées", "ligne Imap [1 message non lu] | xxx"}));

    // The next cycle leaves the account to its connection.
    banc.journal.lignes.clear();
    banc.planificateur.setIntervalleVerification(1);
    banc.tic();
    QVERIFY(banc.cycleTermine());
    QVERIFY(banc.journal.lignes.contains(QStringLiteral("ligne Imap [1 message non lu] | xxx")));
    QCOMPARE(banc.planificateur.TotalMessages(), 1);
    QCOMPARE(banc.serveur.nombreConnexions(), 2);

    banc.planificateur.verifierMaintenant();
    QTRY_VERIFY_WITH_TIMEOUT(banc.serveur.recu(1).endsWith("a11 IDLE\r\n"), 10000);
    QCOMPARE(banc.serveur.nombreConnexions(), 2);

    banc.planificateur.setVerificationActive(false);
    QTRY_VERIFY(banc.serveur.connexionFermee(1));
    QCOMPARE(banc.serveur.ecart(), QString());
}

void TestPlanificateur::modeImmediatSansIdle_data()
{
    QTest::addColumn<QString>("immediat");
    QTest::addColumn<QStringList>("scripts");

    const QString logout = QStringLiteral("C: a3 LOGOUT\nS: a3 OK");
    QTest::newRow("serveur sans IDLE")
        << "1"
        << QStringList({DialogueImapPeriodique, ouvertureImmediate(QStringLiteral("IMAP4rev1")) + logout,
                        DialogueImapPeriodique});
    QTest::newRow("IDLE refusé")
        << "1"
        << QStringList({DialogueImapPeriodique,
                        ouvertureImmediate(QStringLiteral("IMAP4rev1 IDLE"))
                            + QStringLiteral("C: a3 EXAMINE INBOX\nS: a3 OK\nC: a4 %1\n"
                                             "S: * STATUS INBOX (MESSAGES 2 UNSEEN 1 UIDNEXT 3 UIDVALIDITY 7)\n"
                                             "S: a4 OK\nC: a5 IDLE\nS: a5 NO non\nC: a6 LOGOUT\nS: a6 OK")
                                  .arg(ScriptsImmediats::Statut),
                        DialogueImapPeriodique});
    QTest::newRow("réglage éteint") << "0" << QStringList({DialogueImapPeriodique, DialogueImapPeriodique});
}

void TestPlanificateur::modeImmediatApresReveil_data()
{
    QTest::addColumn<bool>("reveil");
    QTest::newRow("réveil") << true;
    QTest::newRow("réseau revenu") << false;
}

// After a sleep or the network's return the IDLE connection may be dead without knowing it: the
// desktop's word reopens it at once, one connection in place of the other.
void TestPlanificateur::modeImmediatApresReveil()
{
    QFETCH(bool, reveil);
    const QString ouverture = ouvertureImmediate(QStringLiteral("IMAP4rev1 IDLE"))
                              + QStringLiteral("C: a3 EXAMINE INBOX\nS: a3 OK [READ-ONLY]\n");
    Banc banc({DialogueImapPeriodique, ouverture + ScriptsImmediats::lecture(4, 1, 10),
               ouverture + ScriptsImmediats::lecture(4, 2, 11)});
    SommeilEtReseauDeTest evenements(true, true);
    banc.planificateur.suivre(evenements);
    banc.env.reglages.ecrire(QStringLiteral("immediat"), QStringLiteral("1"));
    banc.env.ecrireComptes(CompteImap);

    banc.tic();
    QVERIFY(banc.cycleTermine());
    QTRY_VERIFY_WITH_TIMEOUT(banc.serveur.recu(1).endsWith("a5 IDLE\r\n"), 10000);

    banc.journal.lignes.clear();
    if (reveil)
        Q_EMIT evenements.reveil();
    else
        Q_EMIT evenements.connexionRevenue();
    QTRY_VERIFY(banc.serveur.connexionFermee(1));
    QTRY_VERIFY_WITH_TIMEOUT(banc.serveur.recu(2).endsWith("a5 IDLE\r\n"), 10000);
    QTRY_VERIFY(banc.journal.lignes.contains(QStringLiteral("ligne Imap [2 messages non lus] | xxx")));
    QCOMPARE(banc.serveur.nombreConnexions(), 3);
    QCOMPARE(banc.serveur.ecart(), QString());
}

// Without IDLE, or with the setting off, the account stays with the periodic checks.
void TestPlanificateur::modeImmediatSansIdle()
{
    QFETCH(QString, immediat);
    QFETCH(QStringList, scripts);

    Banc banc(scripts);
    banc.env.reglages.ecrire(QStringLiteral("immediat"), immediat);
    banc.env.ecrireComptes(CompteImap);

    banc.tic();
    QVERIFY(banc.cycleTermine());
    if (immediat == QLatin1String("1")) {
        QTRY_VERIFY_WITH_TIMEOUT(banc.planificateur.immediat().surveillance(QStringLiteral("Imap"))->etat()
                                     == SurveillanceImmediate::Etat::SansIdle,
                                 10000);
    }
    banc.journal.lignes.clear();
    banc.planificateur.setIntervalleVerification(1);
    banc.tic();
    QVERIFY(banc.cycleTermine());
    QCOMPARE(banc.journal.lignes.filter(QStringLiteral("ligne ")), QStringList({"ligne Imap [1 message non lu] | xxx"}));
    QCOMPARE(banc.serveur.nombreConnexions(), int(scripts.size()));
    QTRY_VERIFY(banc.serveur.connexionFermee(int(scripts.size()) - 1));
    QCOMPARE(banc.serveur.ecart(), QString());
}

// The setting turned off closes the connections at once, without waiting for the next cycle.
void TestPlanificateur::modeImmediatEteint()
{
    Banc banc({DialogueImapPeriodique, ouvertureImmediate(QStringLiteral("IMAP4rev1 IDLE"))
                                           + QStringLiteral("C: a3 EXAMINE INBOX\nS: a3 OK\n")
                                           + ScriptsImmediats::lecture(4, 1, 10)});
    banc.env.reglages.ecrire(QStringLiteral("immediat"), QStringLiteral("1"));
    banc.env.ecrireComptes(CompteImap);
    banc.tic();
    QVERIFY(banc.cycleTermine());
    QTRY_VERIFY_WITH_TIMEOUT(banc.planificateur.immediat().connectee(QStringLiteral("Imap")), 10000);

    banc.env.reglages.ecrire(QStringLiteral("immediat"), QStringLiteral("0"));
    banc.planificateur.suivreComptesImmediats();
    QVERIFY(!banc.planificateur.immediat().connectee(QStringLiteral("Imap")));
    QTRY_VERIFY(banc.serveur.connexionFermee(1));
    QCOMPARE(banc.serveur.ecart(), QString());
}

// A count read while a cycle is under way changes the line once the cycle has ended.
void TestPlanificateur::modeImmediatPendantUnCycle()
{
    QString popEnAttente = session(QStringLiteral("p"), QStringLiteral("secret-p"), QStringLiteral("+OK 0 0"));
    popEnAttente.replace(QStringLiteral("C: STAT\nS:"), QStringLiteral("C: STAT\nPAUSE\nS:"));
    Banc banc({DialogueImapPeriodique, session(QStringLiteral("p"), QStringLiteral("secret-p"), QStringLiteral("+OK 0 0")),
               ouvertureImmediate(QStringLiteral("IMAP4rev1 IDLE")) + QStringLiteral("C: a3 EXAMINE INBOX\nS: a3 OK\n")
                   + ScriptsImmediats::lecture(4, 1, 10) + QStringLiteral("PAUSE\nS: * 3 EXISTS\nC: DONE\nS: a5 OK\n")
                   + ScriptsImmediats::lecture(6, 2, 11),
               popEnAttente});
    banc.env.reglages.ecrire(QStringLiteral("immediat"), QStringLiteral("1"));
    banc.env.ecrireComptes(CompteImap + section("Pop", "p", "secret-p", "", "OUI"));
    banc.tic();
    QVERIFY(banc.cycleTermine());
    QTRY_VERIFY_WITH_TIMEOUT(banc.planificateur.immediat().connectee(QStringLiteral("Imap")), 10000);
    QTRY_VERIFY(banc.serveur.recu(2).endsWith("a5 IDLE\r\n"));

    banc.planificateur.setIntervalleVerification(1);
    banc.tic();
    QTRY_VERIFY(banc.serveur.recu(3).endsWith("STAT\r\n"));
    banc.serveur.reprendre(2);
    QTRY_VERIFY_WITH_TIMEOUT(banc.serveur.recu(2).endsWith("a7 IDLE\r\n"), 10000);
    QVERIFY(banc.planificateur.cycleEnCours());

    banc.journal.lignes.clear();
    banc.serveur.reprendre(3);
    QVERIFY(banc.cycleTermine());
    QTRY_COMPARE(banc.journal.lignes.filter(QStringLiteral("ligne Imap")).value(0),
                 QStringLiteral("ligne Imap [2 messages non lus] | xxx"));
    QCOMPARE(banc.journal.lignes.last(), QStringLiteral("glissement"));
    QCOMPARE(banc.planificateur.TotalMessages(), 2);
    QCOMPARE(banc.serveur.ecart(), QString());
}

// A server that ends every IDLE at once: the connection reads at its own pace; the state file is
// written, and the window comes, only for the message that really arrived; the account's line
// finally says that the server is at fault.
void TestPlanificateur::modeImmediatServeurInsistant()
{
    QString connexion = ouvertureImmediate(QStringLiteral("IMAP4rev1 IDLE"))
                        + QStringLiteral("C: a3 EXAMINE INBOX\nS: * 3 EXISTS\nS: a3 OK [READ-ONLY]\n")
                        + ScriptsImmediats::lecture(4, 1, 10);
    for (int tour = 0; tour < 200; ++tour) {
        // A message arrives at the third turn.
        const bool arrive = tour >= 2;
        connexion += QStringLiteral("S: a%1 OK\n").arg(5 + 2 * tour)
                     + ScriptsImmediats::lecture(6 + 2 * tour, arrive ? 2 : 1, arrive ? 11 : 10);
    }
    Banc banc({DialogueImapPeriodique, connexion});
    banc.planificateur.immediat().setHorloge([&banc] { return banc.temps; });
    banc.env.reglages.ecrire(QStringLiteral("immediat"), QStringLiteral("1"));
    banc.env.ecrireComptes(CompteImap);
    const QString etat = banc.env.fichier(QStringLiteral("nouveaux.json"));
    banc.tic();
    QVERIFY(banc.cycleTermine());
    QTRY_VERIFY_WITH_TIMEOUT(banc.planificateur.immediat().connectee(QStringLiteral("Imap")), 10000);
    SurveillanceImmediate &surveillance = *banc.planificateur.immediat().surveillance(QStringLiteral("Imap"));
    QVERIFY(QFile::remove(etat));
    banc.journal.lignes.clear();

    const auto lectures = [&banc] { return int(banc.serveur.recu(1).count(ScriptsImmediats::Statut.toLatin1())); };
    // The moment of each read, and the reads after which the state file was written.
    QList<qint64> moments;
    QList<int> ecritures;
    for (;;) {
        QVERIFY2(QTest::qWaitFor(
                     [&] {
                         return surveillance.lectureRetenue()
                                || surveillance.etat() != SurveillanceImmediate::Etat::Connectee || lectures() >= 200;
                     },
                     10000),
                 qPrintable(QStringLiteral("%1 lectures").arg(lectures())));
        while (moments.size() < lectures())
            moments << banc.temps;
        if (QFile::remove(etat))
            ecritures << int(moments.size());
        if (!surveillance.lectureRetenue() || surveillance.etat() != SurveillanceImmediate::Etat::Connectee)
            break;
        banc.temps = *surveillance.lectureRetenue();
        surveillance.echeance();
    }

    // The first read asked for follows the opening's at once; never two within a second after it.
    for (qsizetype i = 2; i < moments.size(); ++i)
        QVERIFY2(moments[i] - moments[i - 1] >= 1000, qPrintable(QStringLiteral("lecture %1").arg(i + 1)));
    QCOMPARE(ecritures, QList<int>({4}));
    QCOMPARE(banc.journal.lignes.count(QStringLiteral("glissement")), 1);
    QCOMPARE(banc.journal.lignes.last(),
             QStringLiteral("ligne Imap [ERREUR: le serveur signale sans cesse des changements] | xxx"));
    QCOMPARE(banc.serveur.ecart(), QString());
}
