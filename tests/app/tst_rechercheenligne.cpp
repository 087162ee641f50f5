#include "app/CanalActions.h"
#include "app/DossierExecution.h"
#include "app/LigneCommande.h"
#include "tests/support/DossierExecutionTest.h"
#include "tests/support/ProgrammeEnLigne.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <unistd.h>

namespace {

const QString Executable = QStringLiteral(VIGIPOST_DOSSIER_PROGRAMME "/vigipost");
const QString Fixtures = QStringLiteral(VIGIPOST_FIXTURES "/fournisseurs/");

// A user's own file whose user name would write a line of its own and clear the terminal.
const QByteArray FournisseurTrompeur = R"({"fournisseurs": [{"id": "trompeur", "nom": "Trompeur",
    "domaines": ["trompeur.exemple"], "imap": {"serveur": "imap.trompeur.exemple", "port": 993, "securite": "SSL",
    "utilisateur": "%EMAILLOCALPART%\u001b[2J\nserveur=ailleurs.exemple"}}]})";

QByteArray fixture(const QString &nom)
{
    QFile fichier(Fixtures + nom);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

}

// "vigipost --rechercher <adresse>" in a terminal without any display: the lines it prints, what
// it says on the error output and its exit code, with the running instance left alone.
class TestRechercheEnLigne : public QObject
{
    Q_OBJECT

private:
    DossierExecutionTest m_execution;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_execution.isValid());
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_execution.path()));
    }

    void ligneDeCommande_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("erreur");
        QTest::newRow("adresse") << QStringList{"--rechercher", "jean@orange.fr"} << "jean@orange.fr" << QString();
        QTest::newRow("adresse qui ressemble a une option") << QStringList{"--rechercher", "--verifier"} << "--verifier"
                                                            << QString();
        QTest::newRow("sans adresse") << QStringList{"--rechercher"} << ""
                                      << "l'option --rechercher attend une adresse e-mail.";
        QTest::newRow("deux adresses") << QStringList{"--rechercher", "a@b.fr", "--rechercher", "c@d.fr"} << ""
                                       << "une seule action à la fois.";
        QTest::newRow("avec une action") << QStringList{"--rechercher", "a@b.fr", "--verifier"} << ""
                                         << "une seule action à la fois.";
        QTest::newRow("apres une action") << QStringList{"--quitter", "--rechercher", "a@b.fr"} << ""
                                          << "une seule action à la fois.";
        QTest::newRow("argument en plus") << QStringList{"--rechercher", "a@b.fr", "c@d.fr"} << ""
                                          << "argument inattendu « c@d.fr ».";
        QTest::newRow("argument avec echappement") << QStringList{"--rechercher", "a@b.fr", "\x1b[2J\n"} << ""
                                                   << "argument inattendu « \\u001B[2J\\u000A ».";
        QTest::newRow("option avec inversion") << QStringList{QString::fromUtf8("--\u202Eoption")} << ""
                                               << "option inconnue « --\\u202Eoption ».";
    }

    void ligneDeCommande()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, adresse);
        QFETCH(QString, erreur);
        const LigneCommande ligne = LigneCommande::analyser(QStringList(Executable) + arguments);
        QCOMPARE(ligne.erreur, erreur);
        if (erreur.isEmpty()) {
            QCOMPARE(ligne.adresseRecherchee, std::optional(adresse));
            QVERIFY(!ligne.action);
        }
    }

    // With the shipped providers file: what the page would fill, in the account file's terms; for a
    // provider that takes no password, its way of signing in too.
    void fichierLivre_data()
    {
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<QString>("sortie");
        QTest::newRow("mot de passe") << "prenom.nom@orange.fr"
                                      << "protocole=IMAP\nserveur=imap.orange.fr\nport=993\nsecurite=SSL\n"
                                         "utilisateur=prenom.nom@orange.fr\norigine=fournisseur connu\n";
        QTest::newRow("autorisation seulement")
            << "prenom.nom@outlook.fr"
            << "protocole=IMAP\nserveur=outlook.office365.com\nport=993\nsecurite=SSL\n"
               "utilisateur=prenom.nom@outlook.fr\norigine=fournisseur connu\nauthentification=OAUTH2\n"
               "fournisseur=outlook\n";
        QTest::newRow("autorisation possible") << "prenom.nom@gmail.com"
                                               << "protocole=IMAP\nserveur=imap.gmail.com\nport=993\nsecurite=SSL\n"
                                                  "utilisateur=prenom.nom@gmail.com\norigine=fournisseur connu\n";
    }

    void fichierLivre()
    {
        QFETCH(QString, adresse);
        QFETCH(QString, sortie);
        ServeurActions serveur;
        QVERIFY(serveur.ecouter(DossierExecution::choisir(DossierExecution::Creation::Non).fichier(".socket")));
        QSignalSpy demandes(&serveur, &ServeurActions::actionDemandee);
        QTemporaryDir maison;
        QProcess processus;
        executerEnLigne(processus, Executable, maison, {"--rechercher", adresse});
        QCOMPARE(QString::fromUtf8(processus.readAllStandardError()), QString());
        QCOMPARE(QString::fromUtf8(processus.readAllStandardOutput()), sortie);
        QCOMPARE(processus.exitCode(), 0);
        QCoreApplication::processEvents();
        QCOMPARE(demandes.size(), 0);
        QCOMPARE(QDir(maison.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    }

    // A program folder of its own, with the providers of a fixture: each answer and its code. Nothing
    // found asks the network: tst_recherchereseau runs it, on a network of its own.
    void reponses_data()
    {
        QTest::addColumn<QByteArray>("fournisseurs");
        QTest::addColumn<QString>("adresse");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("sortie");
        QTest::addColumn<QString>("erreurs");
        const QByteArray livre = fixture(QStringLiteral("livre.json"));
        QTest::newRow("trouve") << livre << "Jean.Dupont@beta.exemple" << 0
                                << "protocole=POP3\nserveur=pop.beta.exemple\nport=110\nsecurite=STARTTLS\n"
                                   "utilisateur=Jean.Dupont\norigine=fournisseur connu\n"
                                << "";
        QTest::newRow("autorisation seulement")
            << livre << "jean@delta.exemple" << 1 << ""
            << "vigipost : Ce fournisseur n'accepte plus les mots de passe : utilisez la connexion par autorisation.\n";
        QTest::newRow("adresse incorrecte") << livre << "jean.orange.fr" << 2 << ""
                                            << "vigipost : L'adresse e-mail <jean.orange.fr> est incorrecte. (ex: "
                                               "jean.dupont@exemple.fr)\n";
        QTest::newRow("adresse vide") << livre << "" << 2 << ""
                                      << "vigipost : Vous devez spécifier une adresse e-mail. (ex: "
                                         "jean.dupont@exemple.fr)\n";
        // Whatever their source, control and bidirectional characters are printed as \uXXXX: no
        // line of its own, no terminal escape, no reordering.
        QTest::newRow("utilisateur trompeur") << FournisseurTrompeur << "jean@trompeur.exemple" << 0
                                              << "protocole=IMAP\nserveur=imap.trompeur.exemple\nport=993\n"
                                                 "securite=SSL\nutilisateur=jean\\u001B[2J\\u000Aserveur=ailleurs."
                                                 "exemple\norigine=fournisseur connu\n"
                                              << "";
        QTest::newRow("inversion dans l'adresse")
            << livre << QString::fromUtf8("jean\u202Etxt.exe@beta.exemple") << 0
            << "protocole=POP3\nserveur=pop.beta.exemple\nport=110\nsecurite=STARTTLS\n"
               "utilisateur=jean\\u202Etxt.exe\norigine=fournisseur connu\n"
            << "";
        QTest::newRow("echappement dans l'adresse incorrecte")
            << livre << "jean\x1b]0;titre\x07.orange.fr" << 2 << ""
            << "vigipost : L'adresse e-mail <jean\\u001B]0;titre\\u0007.orange.fr> est incorrecte. (ex: "
               "jean.dupont@exemple.fr)\n";
    }

    void reponses()
    {
        QFETCH(QByteArray, fournisseurs);
        QFETCH(QString, adresse);
        QFETCH(int, code);
        QFETCH(QString, sortie);
        QFETCH(QString, erreurs);
        verifierRechercheEnLigne(fournisseurs, adresse, erreurs, sortie, code);
    }

    void usage()
    {
        QTemporaryDir maison;
        QProcess processus;
        executerEnLigne(processus, Executable, maison, {"--rechercher"});
        QCOMPARE(processus.exitCode(), 2);
        QCOMPARE(QString::fromUtf8(processus.readAllStandardError()),
                 "vigipost : l'option --rechercher attend une adresse e-mail.\n" + LigneCommande::usage());
        QVERIFY(LigneCommande::usage().contains(QStringLiteral("--rechercher <adresse>")));
    }
};

QTEST_GUILESS_MAIN(TestRechercheEnLigne)
#include "tst_rechercheenligne.moc"
