#include "plateforme/FiltreExecutables.h"

#include <QDir>
#include <QFile>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTest>

class TestFiltreExecutables : public QObject
{
    Q_OBJECT

private:
    // The folder's index is mapped again each time: the model reorders itself while it loads.
    static QStringList nomsListes(const FiltreExecutables &filtre, const QFileSystemModel &fichiers,
                                  const QString &chemin)
    {
        const QModelIndex dossier = filtre.mapFromSource(fichiers.index(chemin));
        QStringList noms;
        for (int ligne = 0; ligne < filtre.rowCount(dossier); ++ligne)
            noms << filtre.index(ligne, 0, dossier).data().toString();
        noms.sort();
        return noms;
    }

private Q_SLOTS:
    void neListeQueLesProgrammesQuandIlEstActif()
    {
        QTemporaryDir dossier;
        QFile programme(dossier.filePath("thunderbird"));
        QVERIFY(programme.open(QIODevice::WriteOnly));
        programme.setPermissions(programme.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
        programme.close();
        QFile lettre(dossier.filePath("lettre.txt"));
        QVERIFY(lettre.open(QIODevice::WriteOnly));
        lettre.close();
        QVERIFY(QDir(dossier.path()).mkdir("sous-dossier"));

        QFileSystemModel fichiers;
        fichiers.setRootPath(dossier.path());
        FiltreExecutables filtre;
        filtre.setSourceModel(&fichiers);
        QTRY_COMPARE(nomsListes(filtre, fichiers, dossier.path()), (QStringList{"lettre.txt", "sous-dossier", "thunderbird"}));

        filtre.setActif(true);
        QCOMPARE(nomsListes(filtre, fichiers, dossier.path()), (QStringList{"sous-dossier", "thunderbird"}));
        filtre.setActif(false);
        QCOMPARE(nomsListes(filtre, fichiers, dossier.path()), (QStringList{"lettre.txt", "sous-dossier", "thunderbird"}));
    }
};

QTEST_MAIN(TestFiltreExecutables)
#include "tst_filtreexecutables.moc"
