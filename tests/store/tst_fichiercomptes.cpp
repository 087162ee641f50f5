/*
 * Tests FichierComptes, the reader and writer of the INI-style account file, mostly by comparing
 * the exact bytes on disk with fixture files or literals. Because init removes config.ini, each
 * slot starts without it in one temporary folder. The slot then creates the file with
 * CreerFichierConfiguration, seeds it with ecrireOctets, or lets the first EcrireIni create it.
 * Writes go through EcrireIni and reads through LireIni, compte, comptes, sections and
 * ComptesAVerifier; several tests check that the same object's readers see a write at once. The
 * checks pin CRLF line ends, Windows-1252 bytes, case-insensitive names, kept hand edits, refused
 * writes that leave the file untouched, and owner-only permissions.
 */
#include "store/FichierComptes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

QByteArray lireOctets(const QString &chemin)
{
    QFile fichier(chemin);
    // A missing or unreadable file gives an empty array here instead of failing, and the byte
    // comparisons then report the mismatch.
    fichier.open(QIODevice::ReadOnly);
    return fichier.readAll();
}

QByteArray fixture(const QString &nom)
{
    // VIGIPOST_FIXTURES must expand to a string literal at build time, because it is joined to the
    // following literal by adjacent-literal concatenation.
    return lireOctets(QStringLiteral(VIGIPOST_FIXTURES "/comptes/") + nom);
}

void ecrireOctets(const QString &chemin, const QByteArray &octets)
{
    QFile fichier(chemin);
    // QVERIFY returns from this helper on failure, not from the calling test, so a failed seed
    // records the failure while the caller carries on.
    QVERIFY(fichier.open(QIODevice::WriteOnly | QIODevice::Truncate));
    fichier.write(octets);
}

// A fixed day handed to CreerFichierConfiguration, so whatever it writes from the day is the same
// on every run and can match entete.ini byte for byte.
const QDate Aujourdhui(2026, 12, 12);

}

class TestFichierComptes : public QObject
{
    Q_OBJECT

private:
    // One temporary folder serves every slot; only the file inside it is reset between slots.
    QTemporaryDir m_dossier;
    QString chemin() const { return m_dossier.filePath(QStringLiteral("config.ini")); }

    // The ajout fixture is compared after exactly these five writes, including the empty url, so
    // changing them changes the expected bytes.
    void ajouterMaison(FichierComptes &comptes)
    {
        QVERIFY(comptes.EcrireIni("Maison", "serveur", "pop.exemple.fr"));
        QVERIFY(comptes.EcrireIni("Maison", "utilisateur", "jean.dupont"));
        QVERIFY(comptes.EcrireIni("Maison", "passe", "secret"));
        QVERIFY(comptes.EcrireIni("Maison", "url", ""));
        QVERIFY(comptes.EcrireIni("Maison", "verification", "OUI"));
    }

private Q_SLOTS:
    void init()
    {
        // Without this, a file left by the previous slot would change what the next slot reads and
        // writes.
        QFile::remove(chemin());
    }

    void creationEcritLEnteteOctetPourOctet()
    {
        FichierComptes comptes(chemin());
        QVERIFY(comptes.CreerFichierConfiguration(Aujourdhui));
        QCOMPARE(lireOctets(chemin()), fixture("entete.ini"));
        QVERIFY(comptes.sections().isEmpty());
    }

    void ajoutModificationSuppressionDonnentLeTexteAttendu()
    {
        FichierComptes comptes(chemin());
        QVERIFY(comptes.CreerFichierConfiguration(Aujourdhui));
        ajouterMaison(comptes);
        QCOMPARE(lireOctets(chemin()), fixture("ajout.ini"));

        QVERIFY(comptes.EcrireIni("Maison", "serveur", "pop2.exemple.fr"));
        QVERIFY(comptes.EcrireIni("Maison", "utilisateur", "jean"));
        QVERIFY(comptes.EcrireIni("Maison", "passe", " deux blancs "));
        QVERIFY(comptes.EcrireIni("Maison", "url", "https://webmail.exemple.fr"));
        QCOMPARE(lireOctets(chemin()), fixture("modification.ini"));

        // Emptying serveur, utilisateur, passe and url removes the account from comptes and from
        // ComptesAVerifier, while verification is left as it was.
        for (const char *cle : {"serveur", "utilisateur", "passe", "url"})
            QVERIFY(comptes.EcrireIni("Maison", cle, ""));
        QCOMPARE(lireOctets(chemin()), fixture("suppression.ini"));
        QVERIFY(comptes.comptes().isEmpty());
        QVERIFY(!comptes.ComptesAVerifier());

        // Adding the name again reuses the section instead of appending a second one.
        ajouterMaison(comptes);
        QCOMPARE(lireOctets(chemin()), fixture("ajout.ini"));
    }

    void unFichierEditeALaMainGardeSesCommentairesEtSonOrdre()
    {
        ecrireOctets(chemin(), fixture("edite_a_la_main.ini"));
        FichierComptes comptes(chemin());
        // Section and key names match regardless of case: travail, Travail and TRAVAIL all reach
        // the same hand-written section, whose passe reads empty until the write.
        QCOMPARE(comptes.LireIni("travail", "SERVEUR"), QString("pop.travail.exemple"));
        QCOMPARE(comptes.LireIni("Travail", "passe"), QString());
        QVERIFY(comptes.EcrireIni("TRAVAIL", "passe", " mot de passe "));
        QCOMPARE(lireOctets(chemin()), fixture("edite_a_la_main_apres.ini"));
        QCOMPARE(comptes.LireIni("Travail", "passe"), QString(" mot de passe "));
    }

    void unCompteSeLitEnEntier()
    {
        // CRLF line ends, keys in no set order, and a second section that holds only serveur.
        ecrireOctets(chemin(), "[Perso]\r\nport=1995\r\nserveur=pop.exemple.fr\r\nsecurite=SSL\r\n"
                               "utilisateur=jean\r\nempreinte=AB\r\npasse=secret\r\nverification=OUI\r\n"
                               "protocole=IMAP\r\nauthentification=OAUTH2\r\nfournisseur=outlook\r\njeton=M.R3_a\r\n"
                               "[Ancien]\r\nserveur=pop.ancien.fr\r\n");
        FichierComptes comptes(chemin());
        // Looked up as perso against the section [Perso], so compte also matches names
        // case-insensitively.
        const Compte perso = comptes.compte(QStringLiteral("perso"));
        QCOMPARE(QStringList({perso.serveur, perso.utilisateur, perso.passe, perso.url, perso.verification,
                              perso.securite, perso.port, perso.empreinte, perso.protocole, perso.authentification,
                              perso.fournisseur, perso.jeton}),
                 QStringList({"pop.exemple.fr", "jean", "secret", "", "OUI", "SSL", "1995", "AB", "IMAP", "OAUTH2",
                              "outlook", "M.R3_a"}));
        // A file written before the security and sign-in keys existed reads them as empty.
        const Compte ancien = comptes.compte(QStringLiteral("Ancien"));
        QCOMPARE(QStringList({ancien.securite, ancien.port, ancien.empreinte, ancien.authentification,
                              ancien.fournisseur, ancien.jeton}),
                 QStringList({"", "", "", "", "", ""}));
        // An unknown name gives an account with empty fields, not an error.
        QVERIFY(comptes.compte(QStringLiteral("Absent")).serveur.isEmpty());
    }

    void comptesAVerifier_data()
    {
        QTest::addColumn<QByteArray>("texte");
        QTest::addColumn<bool>("attendu");
        QTest::addColumn<QStringList>("listes");

        QTest::newRow("un compte OUI") << QByteArray("[A]\nserveur=s\nverification=OUI\n") << true
                                       << QStringList{"A"};
        // Only the exact upper-case OUI marks an account for checking; with oui, A is still listed
        // but not counted.
        QTest::newRow("oui en minuscules") << QByteArray("[A]\nserveur=s\nverification=oui\n") << false
                                           << QStringList{"A"};
        QTest::newRow("seulement NON") << QByteArray("[A]\nserveur=s\nverification=NON\n[B]\nserveur=t\n")
                                       << false << QStringList{"A", "B"};
        // An empty serveur takes A out of the list, and its OUI no longer counts; B's NON keeps
        // the result false.
        QTest::newRow("compte supprime marque OUI")
            << QByteArray("[A]\nserveur=\nverification=OUI\n[B]\nserveur=t\nverification=NON\n") << false
            << QStringList{"B"};
        QTest::newRow("OUI apres d'autres") << QByteArray("[A]\nserveur=s\n[B]\nserveur=t\nverification=OUI\n")
                                            << true << QStringList{"A", "B"};
    }

    void comptesAVerifier()
    {
        QFETCH(QByteArray, texte);
        QFETCH(bool, attendu);
        QFETCH(QStringList, listes);
        // The rows use plain newlines for readability and are turned here into the CRLF the file
        // uses.
        ecrireOctets(chemin(), texte.replace("\n", "\r\n"));
        FichierComptes comptes(chemin());
        QCOMPARE(comptes.ComptesAVerifier(), attendu);
        QStringList noms;
        for (const Compte &compte : comptes.comptes())
            noms << compte.nom;
        QCOMPARE(noms, listes);
    }

    void fichierAbsentNeCreeRien()
    {
        FichierComptes comptes(chemin());
        QVERIFY(!comptes.ComptesAVerifier());
        QVERIFY(comptes.comptes().isEmpty());
        QCOMPARE(comptes.LireIni("A", "serveur"), QString());
        // Reading alone never creates the file.
        QVERIFY(!QFile::exists(chemin()));
    }

    void quaranteComptesAuxNomsLongsSontTousListes()
    {
        FichierComptes comptes(chemin());
        QVERIFY(comptes.CreerFichierConfiguration(Aujourdhui));
        QStringList attendus;
        // Forty names of 57 characters each, including a non-ASCII é; listing must neither
        // truncate nor drop sections, and must keep them in writing order. The zero-padded index
        // keeps the names distinct.
        for (int i = 0; i < 40; ++i) {
            const QString nom = QStringLiteral("Compte numéro %1 ").arg(i, 2, 10, QLatin1Char('0'))
                                + QString(40, QLatin1Char('x'));
            attendus << nom;
            QVERIFY(comptes.EcrireIni(nom, "serveur", "pop.exemple.fr"));
        }
        QStringList noms;
        for (const Compte &compte : comptes.comptes())
            noms << compte.nom;
        QCOMPARE(noms, attendus);
    }

    void lesValeursReviennentTellesQuEcrites_data()
    {
        QTest::addColumn<QString>("valeur");
        QTest::newRow("accents") << QStringLiteral("Événement à Noël ç €");
        QTest::newRow("blancs autour") << QStringLiteral("  passe avec blancs  ");
        // Every blank that reading strips around a value, not only space and tab.
        QTest::newRow("tabulation verticale au debut") << QStringLiteral("\vpasse");
        QTest::newRow("saut de page a la fin") << QStringLiteral("passe\f");
        QTest::newRow("espace insecable autour") << QStringLiteral("\u00A0passe\u00A0");
        // Quotes, = and ; and brackets inside a value must come back verbatim rather than being
        // read as INI syntax.
        QTest::newRow("entre guillemets") << QStringLiteral("\"cite\"");
        QTest::newRow("un guillemet") << QStringLiteral("\"");
        QTest::newRow("guillemet au debut") << QStringLiteral("\"debut");
        QTest::newRow("egal et point-virgule") << QStringLiteral("a=b;c");
        QTest::newRow("crochets") << QStringLiteral("[pas une section]");
        QTest::newRow("tres longue") << QString(1000, QLatin1Char('p'));
    }

    void lesValeursReviennentTellesQuEcrites()
    {
        QFETCH(QString, valeur);
        FichierComptes comptes(chemin());
        // serveur is written too because an account with an empty server is not listed by comptes;
        // without it, value(0) would return a default Compte with an empty passe.
        QVERIFY(comptes.EcrireIni("Perso", "passe", valeur));
        QVERIFY(comptes.EcrireIni("Perso", "serveur", "s"));
        QCOMPARE(comptes.LireIni("Perso", "passe"), valeur);
        QCOMPARE(comptes.comptes().value(0).passe, valeur);
    }

    void lesAccentsSontEnWindows1252()
    {
        FichierComptes comptes(chemin());
        QVERIFY(comptes.EcrireIni("Café", "serveur", "é"));
        // Each é becomes the one Windows-1252 byte rather than two UTF-8 bytes, in the section
        // name and the value alike, and lines end in CRLF.
        QCOMPARE(lireOctets(chemin()), QByteArray("[Caf\xE9]\r\nserveur=\xE9\r\n"));
    }

    void lesBlancsAutourDUnNomNeComptentPas_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("cle");
        QTest::newRow("blancs autour de la section") << QStringLiteral("  Maison  ") << QStringLiteral("serveur");
        QTest::newRow("tabulation avant la section") << QStringLiteral("\tMaison") << QStringLiteral("serveur");
        QTest::newRow("blancs autour de la clé") << QStringLiteral("Maison") << QStringLiteral(" serveur ");
    }

    // A name is read without the blanks around it: written under the same name again, a value
    // replaces the first one instead of adding a section or a key each time.
    void lesBlancsAutourDUnNomNeComptentPas()
    {
        QFETCH(QString, section);
        QFETCH(QString, cle);
        FichierComptes comptes(chemin());
        QVERIFY(comptes.EcrireIni(section, cle, "pop.exemple.fr"));
        // The second write must replace the value rather than add a key, and the third, under the
        // plain name, must land in the same section.
        QVERIFY(comptes.EcrireIni(section, cle, "pop2.exemple.fr"));
        QVERIFY(comptes.EcrireIni("Maison", "passe", "secret"));
        QCOMPARE(lireOctets(chemin()), QByteArray("[Maison]\r\nserveur=pop2.exemple.fr\r\npasse=secret\r\n"));
        QCOMPARE(comptes.LireIni(section, cle), QStringLiteral("pop2.exemple.fr"));
        QCOMPARE(comptes.sections(), QStringList{QStringLiteral("Maison")});
    }

    void lesEcrituresImpossiblesSontRefuseesSansRienToucher_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("valeur");
        // Each row would break the line structure or not survive encoding: ] closes the header
        // early, a leading ; starts the line like a comment, a blank name trims to nothing, Ł has
        // no Windows-1252 byte, and CR LF in a value would begin a new section line.
        QTest::newRow("crochet dans le nom") << QStringLiteral("Mai]son") << QStringLiteral("s");
        QTest::newRow("point-virgule en tete") << QStringLiteral(";Maison") << QStringLiteral("s");
        QTest::newRow("nom blanc") << QStringLiteral("   ") << QStringLiteral("s");
        QTest::newRow("hors Windows-1252") << QStringLiteral("Maison") << QStringLiteral("Łódź");
        QTest::newRow("fin de ligne") << QStringLiteral("Maison") << QStringLiteral("a\r\n[B]");
    }

    void lesEcrituresImpossiblesSontRefuseesSansRienToucher()
    {
        QFETCH(QString, section);
        QFETCH(QString, valeur);
        FichierComptes comptes(chemin());
        QVERIFY(comptes.CreerFichierConfiguration(Aujourdhui));
        // The header bytes are kept so the test shows the refusal leaves the file exactly as it
        // was, not only that it returns false.
        const QByteArray avant = lireOctets(chemin());
        QVERIFY(!comptes.EcrireIni(section, "serveur", valeur));
        QCOMPARE(lireOctets(chemin()), avant);
    }

    void unFichierIllisibleNEstPasEcrase()
    {
        // A directory named config.ini cannot be opened as the file; the write must fail without
        // removing or replacing it, and the directory is removed afterwards so later slots find no
        // file.
        QVERIFY(QDir(m_dossier.path()).mkdir("config.ini"));
        FichierComptes comptes(chemin());
        QVERIFY(!comptes.EcrireIni("Maison", "serveur", "s"));
        QVERIFY(QFileInfo(chemin()).isDir());
        QVERIFY(QDir(m_dossier.path()).rmdir("config.ini"));
    }

    void seulLeProprietairePeutLireLeFichier()
    {
        FichierComptes comptes(chemin());
        QVERIFY(comptes.CreerFichierConfiguration(Aujourdhui));
        const auto attendues = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const auto autres = QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteGroup
                            | QFileDevice::WriteOther;
        // Only the owner's read and write bits may be set, and the check is repeated after a write
        // to show that rewriting the file does not widen them.
        QCOMPARE(QFile::permissions(chemin()) & (attendues | autres), attendues);
        QVERIFY(comptes.EcrireIni("Maison", "passe", "secret"));
        QCOMPARE(QFile::permissions(chemin()) & (attendues | autres), attendues);
    }
};

QTEST_GUILESS_MAIN(TestFichierComptes)
#include "tst_fichiercomptes.moc"
