/*
 * Tests Reglages, a key-value settings store read and written as text, and EcrireValeursInitiales,
 * which fills it on start. init gives each slot a fresh file name in one temporary folder, so no
 * state crosses slots. Several tests close one Reglages and open another on the same path to show
 * that values survive on disk. clesStockees reads the same file directly with QSettings in INI
 * format under the parametres group, which lets the first-start tests count the keys actually
 * stored. The rules pinned are that absent keys read empty, non-integer times read 10, and only an
 * exact 1 is active.
 */
#include "store/Reglages.h"
#include "store/ValeursInitiales.h"

#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

namespace {
const QDate Aujourdhui(2026, 12, 12);
const QString Dossier = QStringLiteral("/opt/vigipost/");

// The expected store after a first start, by stored key name; the start-date row is the fixed day
// as text, the folder row repeats the folder argument, and the list's size is also the expected
// key count.
const QList<std::pair<QString, QString>> ValeursParDefaut = {
    {"date de debut", "12/12/2026"},     {"dossier application", Dossier},
    {"chemin messagerie", ""},           {"nom messagerie", ""},
    {"ligne commande messagerie", ""},   {"son", ""},
    {"temps affichage", "10"},           {"temps verification", "10"},
    {"verification", "0"},               {"demarrage", "1"},
    {"affichage zero message", "0"},     {"connexion inactive", "0"},
    {"nouveaux seulement", "0"},         {"trousseau", "0"},
    {"immediat", "0"},
};
}

class TestReglages : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dossier;
    QString m_chemin;

    QStringList clesStockees() const
    {
        // Bypasses Reglages, so the count covers every key actually written, including keys
        // written as empty.
        QSettings brut(m_chemin, QSettings::IniFormat);
        brut.beginGroup("parametres");
        return brut.childKeys();
    }

private Q_SLOTS:
    void init()
    {
        // The static counter gives every slot and every data row its own file, since QTemporaryDir
        // removes its contents only when the test object is destroyed.
        static int numero = 0;
        m_chemin = m_dossier.filePath(QStringLiteral("reglages%1.ini").arg(++numero));
    }

    void uneCleAbsenteSeLitVide()
    {
        Reglages reglages(m_chemin);
        // An absent key reads as empty, not as any default.
        QCOMPARE(reglages.lire("son"), QString(""));
        QVERIFY(reglages.lire("son").isEmpty());
    }

    void lesValeursReviennentExactement_data()
    {
        QTest::addColumn<QString>("valeur");
        QTest::newRow("blancs") << QStringLiteral("  blancs autour  ");
        QTest::newRow("virgules") << QStringLiteral("a, b, c");
        QTest::newRow("guillemets") << QStringLiteral("\"cite\" et 'simple'");
        QTest::newRow("arobase") << QStringLiteral("@moi");
        QTest::newRow("accents") << QStringLiteral("Thunderbird — messagerie éèà");
        QTest::newRow("chemin") << QStringLiteral("C:\\Program Files\\Mail\\mail.exe");
        // A null string must also survive the round trip as empty.
        QTest::newRow("vide") << QString();
    }

    void lesValeursReviennentExactement()
    {
        QFETCH(QString, valeur);
        {
            Reglages reglages(m_chemin);
            QVERIFY(reglages.ecrire("ligne commande messagerie", valeur));
        }
        Reglages relus(m_chemin);
        QCOMPARE(relus.lire("ligne commande messagerie"), valeur);
    }

    void lesTempsQuiNeSontPasDesEntiersValentDix_data()
    {
        QTest::addColumn<QString>("texte");
        QTest::addColumn<int>("attendu");
        QTest::newRow("entier") << "25" << 25;
        QTest::newRow("vide") << "" << 10;
        QTest::newRow("texte") << "dix" << 10;
        // Anything that is not a whole number, such as empty, dix or 2.5, reads as 10, but blanks
        // around digits are accepted: " 5 " gives 5.
        QTest::newRow("decimal") << "2.5" << 10;
        QTest::newRow("blancs") << " 5 " << 5;
    }

    void lesTempsQuiNeSontPasDesEntiersValentDix()
    {
        QFETCH(QString, texte);
        QFETCH(int, attendu);
        Reglages reglages(m_chemin);
        reglages.ecrire("temps affichage", texte);
        QCOMPARE(reglages.lireEntier("temps affichage"), attendu);
    }

    void seulUnUnStockeEstActif_data()
    {
        QTest::addColumn<QString>("stocke");
        QTest::addColumn<bool>("actif");
        QTest::newRow("un") << "1" << true;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("vide") << "" << false;
        // Unlike lireEntier, estActif does not trim: " 1 " is inactive, and so are 2, OUI and
        // true.
        QTest::newRow("blancs autour") << " 1 " << false;
        QTest::newRow("deux") << "2" << false;
        QTest::newRow("oui") << "OUI" << false;
        QTest::newRow("vrai") << "true" << false;
    }

    void seulUnUnStockeEstActif()
    {
        QFETCH(QString, stocke);
        QFETCH(bool, actif);
        Reglages reglages(m_chemin);
        reglages.ecrire("trousseau", stocke);
        QCOMPARE(reglages.estActif("trousseau"), actif);
    }

    void uneCleAbsenteEstInactive()
    {
        Reglages reglages(m_chemin);
        QVERIFY(!reglages.estActif("immediat"));
    }

    void unReglageActifSEcritUnOuZero_data()
    {
        QTest::addColumn<bool>("actif");
        QTest::addColumn<QString>("stocke");
        QTest::newRow("actif") << true << "1";
        QTest::newRow("inactif") << false << "0";
    }

    void unReglageActifSEcritUnOuZero()
    {
        QFETCH(bool, actif);
        QFETCH(QString, stocke);
        {
            Reglages reglages(m_chemin);
            QVERIFY(reglages.ecrireActif("nouveaux seulement", actif));
        }
        Reglages relus(m_chemin);
        QCOMPARE(relus.lire("nouveaux seulement"), stocke);
        QCOMPARE(relus.estActif("nouveaux seulement"), actif);
    }

    void unEchecDEcritureEstSignale()
    {
        // The QString conversion stops at the embedded \0, so the path ends at absent/dossier/
        // under a folder that does not exist, and both writers must report the failure.
        Reglages reglages(m_dossier.filePath("absent/dossier/\0/reglages.ini"));
        QVERIFY(!reglages.ecrire("son", "x"));
        QVERIFY(!reglages.ecrireActif("trousseau", true));
    }

    void premierDemarrageEcritLesTreizeCles()
    {
        Reglages reglages(m_chemin);
        // Starting from an empty store, every default must read back, and the raw count must equal
        // the list's size, so no extra key is stored.
        QVERIFY(EcrireValeursInitiales(reglages, Aujourdhui, Dossier));
        for (const auto &[cle, valeur] : ValeursParDefaut)
            QCOMPARE(reglages.lire(cle), valeur);
        QCOMPARE(clesStockees().size(), ValeursParDefaut.size());
    }

    void sansDateDeDebutTousLesReglagesRedeviennentParDefaut()
    {
        // No start date is written here, so the store is handled as new: son and temps
        // verification are reset, while affichage zero message keeps its stored 1.
        Reglages reglages(m_chemin);
        reglages.ecrire("son", "/home/moi/son.wav");
        reglages.ecrire("temps verification", "30");
        reglages.ecrire("affichage zero message", "1");
        EcrireValeursInitiales(reglages, Aujourdhui, Dossier);
        QCOMPARE(reglages.lire("son"), QString());
        QCOMPARE(reglages.lire("temps verification"), QString("10"));
        QCOMPARE(reglages.lire("affichage zero message"), QString("1"));
    }

    void avecDateDeDebutSeulesLesClesVidesDAffichageSontEcrites()
    {
        Reglages reglages(m_chemin);
        reglages.ecrire("date de debut", "01/02/2020");
        reglages.ecrire("son", "/home/moi/son.wav");
        reglages.ecrire("connexion inactive", "1");
        EcrireValeursInitiales(reglages, Aujourdhui, Dossier);
        QCOMPARE(reglages.lire("date de debut"), QString("01/02/2020"));
        QCOMPARE(reglages.lire("son"), QString("/home/moi/son.wav"));
        QCOMPARE(reglages.lire("connexion inactive"), QString("1"));
        QCOMPARE(reglages.lire("affichage zero message"), QString("0"));
        // An older settings store gets the new-message mode off: nothing changes for its user.
        QCOMPARE(reglages.lire("nouveaux seulement"), QString("0"));
        // And its passwords stay in the account file.
        QCOMPARE(reglages.lire("trousseau"), QString("0"));
        // And no connection of its own is kept open.
        QCOMPARE(reglages.lire("immediat"), QString("0"));
        // With a start date present, temps verification is not filled in, so it stays absent and
        // reads empty.
        QCOMPARE(reglages.lire("temps verification"), QString());
        // The three keys written by the test plus the four display keys set to 0 make seven.
        QCOMPARE(clesStockees().size(), 7);
    }
};

QTEST_GUILESS_MAIN(TestReglages)
#include "tst_reglages.moc"
