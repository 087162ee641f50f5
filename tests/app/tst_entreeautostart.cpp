#include "plateforme/CleDemarrageSysteme.h"
#include "plateforme/EntreeAutostart.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

class TestEntreeAutostart : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_configuration;

    QString cheminEntree() const { return m_configuration.filePath("autostart/vigipost.desktop"); }

private Q_SLOTS:
    void initTestCase()
    {
        qputenv("XDG_CONFIG_HOME", m_configuration.path().toLocal8Bit());
    }

    void lEntreeDemarreLeProgrammeDuDossierDApplication()
    {
        CleDemarrageSysteme cle;
        QVERIFY(cle.EcrireCleDemarrage("Vigipost", "/opt/mes programmes/vigipost"));
        QVERIFY(QFile::exists(cheminEntree()));
        QFile entree(cheminEntree());
        QVERIFY(entree.open(QIODevice::ReadOnly));
        const QStringList lignes = QString::fromUtf8(entree.readAll()).split('\n');
        QCOMPARE(lignes.value(0), QString("[Desktop Entry]"));
        QVERIFY(lignes.contains("Type=Application"));
        QVERIFY(lignes.contains("Name=Vigipost"));
        QVERIFY(lignes.contains("Exec=\"/opt/mes programmes/vigipost\""));
    }

    void ecrireDeuxFoisLaisseUneSeuleEntree()
    {
        CleDemarrageSysteme cle;
        QVERIFY(cle.EcrireCleDemarrage("Vigipost", "/opt/a/vigipost"));
        QVERIFY(cle.EcrireCleDemarrage("Vigipost", "/opt/a/vigipost"));
        QCOMPARE(QDir(m_configuration.filePath("autostart")).entryList(QDir::Files), QStringList{"vigipost.desktop"});
    }

    void supprimerRetireLEntreeEtNeSePlaintPasSiElleManque()
    {
        CleDemarrageSysteme cle;
        QVERIFY(cle.EcrireCleDemarrage("Vigipost", "/opt/a/vigipost"));
        QVERIFY(cle.SupprimerCleDemarrage("Vigipost"));
        QVERIFY(!QFile::exists(cheminEntree()));
        QVERIFY(cle.SupprimerCleDemarrage("Vigipost"));
    }

    void unDossierImpossibleEstSignale()
    {
        QFile::remove(cheminEntree());
        QDir(m_configuration.path()).rmdir("autostart");
        QFile bloquant(m_configuration.filePath("autostart"));
        QVERIFY(bloquant.open(QIODevice::WriteOnly));
        bloquant.close();
        CleDemarrageSysteme cle;
        QVERIFY(!cle.EcrireCleDemarrage("Vigipost", "/opt/a/vigipost"));
        QVERIFY(QFile::remove(m_configuration.filePath("autostart")));
    }

    void laLigneExecEchappeCeQuiChangeraitLaCommande_data()
    {
        QTest::addColumn<QString>("chemin");
        QTest::addColumn<QString>("exec");
        QTest::newRow("simple") << "/opt/vigipost/vigipost" << "\"/opt/vigipost/vigipost\"";
        QTest::newRow("blancs") << "/opt/mon dossier/vigipost" << "\"/opt/mon dossier/vigipost\"";
        QTest::newRow("guillemet") << "/opt/a\"b/vigipost" << "\"/opt/a\\\\\"b/vigipost\"";
        QTest::newRow("dollar") << "/opt/$HOME/vigipost" << "\"/opt/\\\\$HOME/vigipost\"";
        QTest::newRow("pourcent") << "/opt/100%/vigipost" << "\"/opt/100%%/vigipost\"";
        QTest::newRow("barre inverse") << "/opt/a\\b/vigipost" << "\"/opt/a\\\\\\\\b/vigipost\"";
    }

    void laLigneExecEchappeCeQuiChangeraitLaCommande()
    {
        QFETCH(QString, chemin);
        QFETCH(QString, exec);
        QCOMPARE(EntreeAutostart::ligneExec(chemin), exec);
    }
};

QTEST_GUILESS_MAIN(TestEntreeAutostart)
#include "tst_entreeautostart.moc"
