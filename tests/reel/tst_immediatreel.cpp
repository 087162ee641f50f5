#include "check/DialogueCompte.h"
#include "check/Planificateur.h"
#include "check/SurveillanceImmediate.h"
#include "tests/support/DovecotTest.h"
#include "tests/support/EnvironnementTest.h"

#include <QDir>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QtTest>

// The immediate mode against a real IMAP server, a private Dovecot on loopback ports: a message
// delivered into a mailbox is announced at once, a message read by another client changes the
// line without the window, a server restarted under the connection is found again, and nothing
// on the server changes.
class TestImmediatReel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void messageLivre();
    void luAilleurs();
    void serveurRelance();

private:
    // The scheduler of a program just started with the immediate mode on and this one account,
    // once its first cycle is over and the account's connection listens for news.
    struct Programme;

    // Each message of the user's mailbox, by its unique name, with its flags.
    QMap<QString, QString> drapeaux(const QString &utilisateur) const;
    // Puts a new message into the user's mailbox, as a delivery agent does: written in tmp, then
    // moved into new.
    void livrer(const QString &utilisateur, const QString &nom) const;

    DovecotTest m_dovecot;
};

struct TestImmediatReel::Programme
{
    Programme(const QString &section, const QString &utilisateur, const QString &passe, const QString &securite,
              quint16 port, const QString &autorite)
    {
        env.reglages.ecrire(QStringLiteral("immediat"), QStringLiteral("1"));
        env.ecrireComptes(QStringLiteral("[%1]\nserveur=127.0.0.1\nutilisateur=%2\npasse=%3\nurl=\nverification=OUI\n"
                                         "protocole=IMAP\nsecurite=%4\nport=%5\n")
                              .arg(section, utilisateur, passe, securite)
                              .arg(port)
                              .toUtf8());
        const QList<QSslCertificate> autorites = QSslCertificate::fromPath(autorite);
        planificateur.dialogue().setAutorites(autorites);
        planificateur.immediat().setAutorites(autorites);
        planificateur.immediat().setHorloge([this] { return temps; });
        QObject::connect(&planificateur, &Planificateur::ligneAjoutee,
                         [this](const QString &ligne, const QString &) { lignes << ligne; });
    }

    // The first cycle, then the account's connection up.
    bool demarrer(const QString &section)
    {
        QSignalSpy decision(&planificateur, &Planificateur::decisionTerminee);
        planificateur.LancerVerification();
        return decision.wait(30000)
               && QTest::qWaitFor([&] { return planificateur.immediat().connectee(section); }, 30000);
    }

    qint64 temps = 1000000;
    EnvironnementTest env;
    Planificateur planificateur{env.connexion, env.comptes, env.reglages, env.identifiants};
    QStringList lignes;
};

QMap<QString, QString> TestImmediatReel::drapeaux(const QString &utilisateur) const
{
    QMap<QString, QString> messages;
    const QString boite = m_dovecot.chemin(QStringLiteral("boites/%1/Maildir/").arg(utilisateur));
    for (const QString &dossier : {QStringLiteral("new"), QStringLiteral("cur")}) {
        const QStringList noms = QDir(boite + dossier).entryList(QDir::Files);
        for (const QString &nom : noms)
            messages.insert(nom.section(QLatin1Char(':'), 0, 0), nom.section(QStringLiteral(":2,"), 1));
    }
    return messages;
}

void TestImmediatReel::livrer(const QString &utilisateur, const QString &nom) const
{
    const QString boite = m_dovecot.chemin(QStringLiteral("boites/%1/Maildir/").arg(utilisateur));
    QFile message(boite + QStringLiteral("tmp/") + nom);
    QVERIFY(message.open(QIODevice::WriteOnly));
    message.write("From: essai@exemple.invalid\nTo: boite@exemple.invalid\nSubject: Nouveau\n\nCorps.\n");
    message.close();
    QVERIFY(message.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                                   | QFileDevice::ReadOther));
    QVERIFY(message.rename(boite + QStringLiteral("new/") + nom));
}

void TestImmediatReel::initTestCase()
{
    QString sortie;
    const int code = m_dovecot.demarrer(sortie);
    if (code == 77)
        QSKIP(qPrintable(sortie.trimmed()));
    QVERIFY2(code == 0, qPrintable(sortie));
}

void TestImmediatReel::cleanupTestCase()
{
    const QString echec = m_dovecot.arreter();
    QVERIFY2(echec.isEmpty(), qPrintable(echec));
}

// Over TLS, with a hundred unread messages: the delivery comes through the open connection, and
// every message keeps its flags.
void TestImmediatReel::messageLivre()
{
    const QMap<QString, QString> avant = drapeaux(QStringLiteral("beaucoup"));
    Programme programme(QStringLiteral("Beaucoup"), QStringLiteral("beaucoup"), QStringLiteral("passe-beaucoup"),
                        QStringLiteral("SSL"), m_dovecot.portImaps, m_dovecot.chemin(QStringLiteral("tls/autorite.pem")));
    QVERIFY(programme.demarrer(QStringLiteral("Beaucoup")));
    QCOMPARE(programme.lignes.last(), QStringLiteral("Beaucoup [100 messages non lus]"));

    QSignalSpy glissement(&programme.planificateur, &Planificateur::glissementDemande);
    livrer(QStringLiteral("beaucoup"), QStringLiteral("1800000000.M1P1.livre"));
    QVERIFY(glissement.wait(30000));
    QCOMPARE(programme.lignes.last(), QStringLiteral("Beaucoup [101 messages non lus]"));
    QCOMPARE(programme.planificateur.TotalMessages(), 101);

    programme.planificateur.setVerificationActive(false);
    QMap<QString, QString> apres = drapeaux(QStringLiteral("beaucoup"));
    QCOMPARE(apres.take(QStringLiteral("1800000000.M1P1.livre")), QString());
    QCOMPARE(apres, avant);
}

// Another client marks a message read: the line changes, the window does not come.
void TestImmediatReel::luAilleurs()
{
    Programme programme(QStringLiteral("Trois"), QStringLiteral("trois"), QStringLiteral("passe-trois"),
                        QStringLiteral("AUCUNE"), m_dovecot.portImap, QString());
    QVERIFY(programme.demarrer(QStringLiteral("Trois")));
    QCOMPARE(programme.lignes.last(), QStringLiteral("Trois [2 messages non lus]"));

    QSignalSpy glissement(&programme.planificateur, &Planificateur::glissementDemande);
    QSignalSpy lignes(&programme.planificateur, &Planificateur::ligneAjoutee);
    QTcpSocket autre;
    autre.connectToHost(QHostAddress::LocalHost, m_dovecot.portImap);
    autre.write("a1 LOGIN trois passe-trois\r\na2 SELECT INBOX\r\na3 STORE 2 +FLAGS.SILENT (\\Seen)\r\na4 LOGOUT\r\n");
    QVERIFY(lignes.wait(30000));
    QCOMPARE(programme.lignes.last(), QStringLiteral("Trois [1 message non lu]"));
    QCOMPARE(glissement.count(), 0);
}

// The server restarts under the connection: the line tells it, and after the first wait the
// connection is back.
void TestImmediatReel::serveurRelance()
{
    Programme programme(QStringLiteral("Un"), QStringLiteral("un"), QStringLiteral("passe-un"), QStringLiteral("AUCUNE"),
                        m_dovecot.portImap, QString());
    QVERIFY(programme.demarrer(QStringLiteral("Un")));
    SurveillanceImmediate &surveillance = *programme.planificateur.immediat().surveillance(QStringLiteral("Un"));

    const QString echec = m_dovecot.relancer();
    QVERIFY2(echec.isEmpty(), qPrintable(echec));
    QTRY_COMPARE_WITH_TIMEOUT(surveillance.etat(), SurveillanceImmediate::Etat::Attente, 30000);
    QVERIFY(programme.lignes.last().startsWith(QStringLiteral("Un [ERREUR: ")));

    programme.temps += SurveillanceImmediate::AttentesMs[0];
    surveillance.echeance();
    QTRY_COMPARE_WITH_TIMEOUT(surveillance.etat(), SurveillanceImmediate::Etat::Connectee, 30000);
    QCOMPARE(programme.lignes.last(), QStringLiteral("Un [1 message non lu]"));
}

QTEST_GUILESS_MAIN(TestImmediatReel)
#include "tst_immediatreel.moc"
