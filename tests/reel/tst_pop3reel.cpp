#include "check/DialogueCompte.h"
#include "check/Planificateur.h"
#include "store/ConnexionCompte.h"
#include "tests/support/CertificatsTest.h"
#include "tests/support/CycleUnique.h"
#include "tests/support/DovecotTest.h"
#include "tests/support/EnvironnementTest.h"
#include "tests/support/RelaisCapture.h"
#include "tests/support/ServeurPop3Scripte.h"
#include "store/Windows1252.h"

#include <QDirIterator>
#include <QProcess>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

// Check cycles against a real POP3 and IMAP server, a private Dovecot on loopback ports (clear
// text with STLS or STARTTLS offered, and TLS from the first byte, its certificate signed by an
// authority made for the test), over account files that mix every kind of account.
class TestPop3Reel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cycleComplet();
    void cycleSecurise();
    void cycleImap();
    void seulementLesNouveaux();

private:
    // One check cycle over the environment's accounts by a program just started, trusting the test
    // authority: the result lines in order, TotalMessages in total, and whether the window was to
    // slide in. Empty when the cycle never ended.
    static QStringList verifier(EnvironnementTest &env, const QList<QSslCertificate> &autorite, qint32 &total,
                                bool *glissement = nullptr);

    DovecotTest m_dovecot;
};

QStringList TestPop3Reel::verifier(EnvironnementTest &env, const QList<QSslCertificate> &autorite, qint32 &total,
                                   bool *glissement)
{
    const CycleUnique cycle = verifierUneFois(env, env.trousseau, autorite);
    total = cycle.total;
    if (glissement)
        *glissement = cycle.glissement;
    return cycle.lignes;
}

void TestPop3Reel::initTestCase()
{
    QString sortie;
    const int code = m_dovecot.demarrer(sortie);
    if (code == 77)
        QSKIP(qPrintable(sortie.trimmed()));
    QVERIFY2(code == 0, qPrintable(sortie));
}

void TestPop3Reel::cleanupTestCase()
{
    const QString echec = m_dovecot.arreter();
    QVERIFY2(echec.isEmpty(), qPrintable(echec));
}

void TestPop3Reel::cycleComplet()
{
    EnvironnementTest env;
    // "Introuvable" names a host under .invalid with an empty label: it is refused before any
    // name server is asked, so the test never leaves this machine.
    env.ecrireComptes(R"(;Vigipost

[Vide]
serveur=127.0.0.1
utilisateur=vide
passe=passe-vide
url=
verification=OUI
[Un]
serveur=127.0.0.1
utilisateur=un
passe=passe-un
url=http://webmail.exemple.invalid/
verification=OUI
[MauvaisPasse]
serveur=127.0.0.1
utilisateur=trois
passe=pas-le-bon
url=
verification=OUI
[Trois]
serveur=127.0.0.1
utilisateur=trois
passe=passe-trois
url=
verification=OUI
[Inconnu]
serveur=127.0.0.1
utilisateur=personne
passe=passe-personne
url=
verification=OUI
[Desactive]
serveur=127.0.0.1
utilisateur=un
passe=passe-un
url=
verification=NON
[Minuscules]
serveur=127.0.0.1
utilisateur=un
passe=passe-un
url=
verification=oui
[Supprime]
serveur=
utilisateur=
passe=
url=
verification=OUI
[Introuvable]
serveur=pop..vigipost.invalid
utilisateur=un
passe=passe-un
url=
verification=OUI
[PortFerme]
serveur=127.0.0.2
utilisateur=un
passe=passe-un
url=http://ferme.exemple.invalid/
verification=OUI
[Beaucoup]
serveur=127.0.0.1
utilisateur=beaucoup
passe=passe-beaucoup
url=
verification=OUI
)");

    Planificateur planificateur(env.connexion, env.comptes, env.reglages, env.identifiants);
    planificateur.dialogue().setPort(m_dovecot.port);
    QStringList lignes, adresses;
    connect(&planificateur, &Planificateur::ligneAjoutee, this, [&](const QString &ligne, const QString &adresse) {
        lignes << ligne;
        adresses << adresse;
    });
    QSignalSpy decision(&planificateur, &Planificateur::decisionTerminee);
    QSignalSpy glissement(&planificateur, &Planificateur::glissementDemande);

    planificateur.LancerVerification();
    QVERIFY(decision.wait(120000));

    QCOMPARE(lignes, QStringList({
                         "Vide [0 message reçu]",
                         "Un* [1 message reçu]",
                         "MauvaisPasse [ERREUR: passe incorrect]",
                         "Trois [3 messages reçus]",
                         "Inconnu [ERREUR: passe incorrect]",
                         "Introuvable [ERREUR: serveur inconnu]",
                         "PortFerme* [ERREUR: connexion refusée par le serveur]",
                         "Beaucoup [123 messages reçus]",
                     }));
    QCOMPARE(adresses, QStringList({"xxx", "http://webmail.exemple.invalid/", "xxx", "xxx", "xxx", "xxx",
                                    "http://ferme.exemple.invalid/", "xxx"}));
    QCOMPARE(planificateur.TotalMessages(), 127);
    QCOMPARE(glissement.count(), 1);
    QCOMPARE(decision.count(), 1);
}

void TestPop3Reel::cycleSecurise()
{
    CertificatsTest certificats;
    QVERIFY2(certificats.valide(), qPrintable(certificats.erreur()));
    const QList<QSslCertificate> autorite = QSslCertificate::fromPath(m_dovecot.chemin(QStringLiteral("tls/autorite.pem")));
    QCOMPARE(autorite.size(), 1);

    // The secure accounts reach Dovecot through relays that keep every byte the client sent.
    RelaisCapture relaisTls(m_dovecot.portTls), relaisStls(m_dovecot.port);
    // What Dovecot cannot show: other certificates, and a server that refuses STLS.
    ServeurPop3Scripte autoSigne({QStringLiteral("S: +OK"),
                                  QStringLiteral("S: +OK\nC: USER un\nS: +OK\nC: PASS passe-un\nS: +OK\nC: STAT\nS: +OK 4 40")});
    autoSigne.setChiffrement(certificats.serveurAutoSigne(), true);
    ServeurPop3Scripte autreNom({QStringLiteral("S: +OK")});
    autreNom.setChiffrement(certificats.serveurAutreNom(), true);
    ServeurPop3Scripte sansStls({QStringLiteral("S: +OK\nC: STLS\nS: -ERR non")});

    const QString confiance = ConnexionCompte::texteEmpreinte(CertificatsTest::empreinte(certificats.serveurAutoSigne()));
    const QString autreEmpreinte = ConnexionCompte::texteEmpreinte(CertificatsTest::empreinte(certificats.serveurAutreNom()));
    const auto compte = [](const QString &nom, const QString &utilisateur, const QString &cles) {
        return QStringLiteral("[%1]\nserveur=127.0.0.1\nutilisateur=%2\npasse=passe-%2\nurl=\nverification=OUI\n%3\n")
            .arg(nom, utilisateur, cles);
    };
    const auto port = [](quint16 numero) { return QStringLiteral("port=%1").arg(numero); };
    EnvironnementTest env;
    env.ecrireComptes((QStringLiteral(";Vigipost\n\n")
                       + compte("Tls", "trois", "securite=SSL\n" + port(relaisTls.port()))
                       + compte("Stls", "un", "securite=STARTTLS\n" + port(relaisStls.port()))
                       + compte("Clair", "vide", "securite=AUCUNE\n" + port(m_dovecot.port))
                       + compte("AncienClair", "beaucoup", port(m_dovecot.port))
                       + compte("AutoSigne", "un", "securite=SSL\n" + port(autoSigne.port()))
                       + compte("AutoSigneDeConfiance", "un",
                                "securite=SSL\n" + port(autoSigne.port()) + "\nempreinte=" + confiance.toLower())
                       + compte("MauvaiseEmpreinte", "trois",
                                "securite=SSL\n" + port(m_dovecot.portTls) + "\nempreinte=" + autreEmpreinte)
                       + compte("AutreNom", "un", "securite=SSL\n" + port(autreNom.port()))
                       + compte("SslSurPortClair", "un", "securite=SSL\n" + port(m_dovecot.port))
                       + compte("StlsRefuse", "un", "securite=STARTTLS\n" + port(sansStls.port()))
                       + compte("MauvaisPort", "un", "securite=SSL\nport=99999")
                       + compte("ModeInconnu", "un", "securite=TLS"))
                          .toUtf8());

    qint32 total = 0;
    const QStringList lignes = verifier(env, autorite, total);

    QCOMPARE(lignes, QStringList({
                         "Tls [3 messages reçus]",
                         "Stls [1 message reçu]",
                         "Clair [0 message reçu]",
                         "AncienClair [123 messages reçus]",
                         "AutoSigne [ERREUR: certificat du serveur refusé]",
                         "AutoSigneDeConfiance [4 messages reçus]",
                         "MauvaiseEmpreinte [ERREUR: certificat du serveur refusé]",
                         "AutreNom [ERREUR: certificat du serveur refusé]",
                         "SslSurPortClair [ERREUR: connexion sécurisée impossible]",
                         "StlsRefuse [ERREUR: le serveur refuse la connexion sécurisée]",
                         "MauvaisPort [ERREUR: réglage de sécurité ou port incorrect]",
                         "ModeInconnu [ERREUR: réglage de sécurité ou port incorrect]",
                     }));
    QCOMPARE(total, 3 + 1 + 0 + 123 + 4);

    // On the wire: the secure accounts' names and passwords never crossed in clear.
    QCOMPARE(relaisTls.nombreConnexions(), 1);
    QCOMPARE(relaisStls.nombreConnexions(), 1);
    const QByteArray tls = relaisTls.capture(0);
    const QByteArray stls = relaisStls.capture(0);
    QVERIFY(stls.startsWith("STLS\r\n"));
    for (const QByteArray &secret : {QByteArray("USER"), QByteArray("PASS"), QByteArray("passe-")}) {
        QVERIFY2(!tls.contains(secret), secret.constData());
        QVERIFY2(!stls.contains(secret), secret.constData());
    }
    QVERIFY(tls.size() > 200);
    QCOMPARE(sansStls.recu(0), QByteArray("STLS\r\n"));
    QCOMPARE(autoSigne.recu(0), QByteArray());
    QCOMPARE(autreNom.recu(0), QByteArray());
}

namespace {

// Every message of every mailbox, by its unique name, and whether it is seen: a check must leave
// this as it found it.
QMap<QString, bool> etatDesMessages(const QString &boites)
{
    QMap<QString, bool> etats;
    QDirIterator fichiers(boites, QDir::Files, QDirIterator::Subdirectories);
    while (fichiers.hasNext()) {
        const QFileInfo fichier(fichiers.next());
        const QString dossier = fichier.dir().dirName();
        if (dossier != QStringLiteral("new") && dossier != QStringLiteral("cur"))
            continue;
        const QString nom = fichier.fileName().section(QLatin1Char(':'), 0, 0);
        const QString drapeaux = fichier.fileName().section(QStringLiteral(":2,"), 1);
        etats.insert(fichier.dir().path().section(QLatin1Char('/'), -3, -3) + QLatin1Char('/') + nom,
                     drapeaux.contains(QLatin1Char('S')));
    }
    return etats;
}

}

void TestPop3Reel::cycleImap()
{
    const QList<QSslCertificate> autorite = QSslCertificate::fromPath(m_dovecot.chemin(QStringLiteral("tls/autorite.pem")));
    RelaisCapture relaisStarttls(m_dovecot.portImap);
    const auto compte = [](const QString &nom, const QString &utilisateur, const QString &passe, const QString &cles) {
        return QStringLiteral("[%1]\nserveur=127.0.0.1\nutilisateur=%2\npasse=%3\nurl=\nverification=OUI\n%4\n")
            .arg(nom, utilisateur, passe, cles);
    };
    const auto imap = [](const QString &securite, quint16 port) {
        return QStringLiteral("protocole=IMAP\nsecurite=%1\nport=%2").arg(securite).arg(port);
    };
    const QString texte = QStringLiteral(";Vigipost\n\n")
                          + compte("Clair", "trois", "passe-trois", imap("AUCUNE", m_dovecot.portImap))
                          + compte("Starttls", "beaucoup", "passe-beaucoup", imap("STARTTLS", relaisStarttls.port()))
                          + compte("Ssl", "un", "passe-un", imap("SSL", m_dovecot.portImaps))
                          + compte("Vide", "vide", "passe-vide", imap("SSL", m_dovecot.portImaps))
                          + compte("MauvaisPasse", "trois", "passe-vide", imap("SSL", m_dovecot.portImaps))
                          + compte("Guillemets", "jo é", "mot de \"passe\" \\é", imap("SSL", m_dovecot.portImaps))
                          + compte("Pop3", "trois", "passe-trois", QStringLiteral("port=%1").arg(m_dovecot.port));
    EnvironnementTest env;
    env.ecrireComptes(*Windows1252::encoder(texte));
    const QString boites = m_dovecot.chemin(QStringLiteral("boites"));
    const QMap<QString, bool> avant = etatDesMessages(boites);

    qint32 total = 0;
    const QStringList lignes = verifier(env, autorite, total);

    QCOMPARE(lignes, QStringList({
                         "Clair [2 messages non lus]",
                         "Starttls [100 messages non lus]",
                         "Ssl [1 message non lu]",
                         "Vide [0 message non lu]",
                         "MauvaisPasse [ERREUR: utilisateur ou passe incorrect]",
                         "Guillemets [1 message non lu]",
                         "Pop3 [3 messages reçus]",
                     }));
    QCOMPARE(total, 2 + 100 + 1 + 0 + 1 + 3);
    // Nothing was read, marked or deleted.
    QCOMPARE(etatDesMessages(boites), avant);
    QCOMPARE(avant.size(), 0 + 1 + 3 + 123 + 2);
    // The STARTTLS account's name and password never crossed in clear.
    const QByteArray fil = relaisStarttls.capture(0);
    QVERIFY(fil.startsWith("a1 STARTTLS\r\n"));
    QVERIFY(!fil.contains("LOGIN"));
    QVERIFY(!fil.contains("passe-beaucoup"));
}

// The new-message mode against the real server: the first cycle records, mail delivered into
// two mailboxes is told as new at the next one, by programs started anew each time.
void TestPop3Reel::seulementLesNouveaux()
{
    EnvironnementTest env;
    env.reglages.ecrire(QStringLiteral("nouveaux seulement"), QStringLiteral("1"));
    env.ecrireComptes(QStringLiteral(";Vigipost\n\n[Un]\nserveur=127.0.0.1\nutilisateur=un\npasse=passe-un\nurl=\n"
                                     "verification=OUI\nport=%1\n[Imap]\nserveur=127.0.0.1\nutilisateur=trois\n"
                                     "passe=passe-trois\nurl=\nverification=OUI\nprotocole=IMAP\nport=%2\n")
                          .arg(m_dovecot.port)
                          .arg(m_dovecot.portImap)
                          .toUtf8());
    const QString boites = m_dovecot.chemin(QStringLiteral("boites"));
    const auto livrer = [&boites](const QString &utilisateur) {
        QFile message(boites + QStringLiteral("/%1/Maildir/new/1800000000.M1P1.nouveau").arg(utilisateur));
        QVERIFY(message.open(QIODevice::WriteOnly));
        message.write("From: essai@exemple.invalid\nSubject: Nouveau\n\nArrive pendant le test.\n");
    };
    qint32 total = 0;
    bool glissement = true;

    QCOMPARE(verifier(env, {}, total, &glissement), QStringList({"Un [1 message reçu]", "Imap [2 messages non lus]"}));
    QVERIFY(!glissement);
    QCOMPARE(verifier(env, {}, total, &glissement), QStringList({"Un [1 message reçu]", "Imap [2 messages non lus]"}));
    QVERIFY(!glissement);

    livrer(QStringLiteral("un"));
    livrer(QStringLiteral("trois"));
    QCOMPARE(verifier(env, {}, total, &glissement),
             QStringList({"Un [2 messages reçus, dont 1 nouveau]", "Imap [3 messages non lus, dont 1 nouveau]"}));
    QVERIFY(glissement);

    // A message removed meanwhile is no news.
    QDirIterator ancien(boites + QStringLiteral("/un/Maildir"), {QStringLiteral("1700000000.M1P1.*")}, QDir::Files,
                        QDirIterator::Subdirectories);
    QVERIFY(ancien.hasNext());
    QVERIFY(QFile::remove(ancien.next()));
    QCOMPARE(verifier(env, {}, total, &glissement), QStringList({"Un [1 message reçu]", "Imap [3 messages non lus]"}));
    QVERIFY(!glissement);
}

QTEST_GUILESS_MAIN(TestPop3Reel)
#include "tst_pop3reel.moc"
