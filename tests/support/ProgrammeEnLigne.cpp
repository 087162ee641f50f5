#include "tests/support/ProgrammeEnLigne.h"

#include <QDir>
#include <QFile>
#include <QTest>

void executerEnLigne(QProcess &processus, const QString &programme, const QTemporaryDir &maison,
                     const QStringList &arguments)
{
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert(QStringLiteral("HOME"), maison.path());
    environnement.insert(QStringLiteral("XDG_CONFIG_HOME"), maison.filePath(QStringLiteral("config")));
    environnement.insert(QStringLiteral("XDG_DATA_HOME"), maison.filePath(QStringLiteral("donnees")));
    environnement.insert(QStringLiteral("XDG_CACHE_HOME"), maison.filePath(QStringLiteral("cache")));
    for (const char *variable : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environnement.remove(QString::fromLatin1(variable));
    processus.setProcessEnvironment(environnement);
    processus.start(programme, arguments);
    QVERIFY2(processus.waitForFinished(30000), "le programme ne s'est pas arrêté");
    QCOMPARE(processus.exitStatus(), QProcess::NormalExit);
}

void verifierRechercheEnLigne(const QByteArray &fournisseurs, const QString &adresse, const QString &erreurs,
                              const QString &sortie, int code)
{
    QTemporaryDir programme;
    const QString copie = programme.filePath(QStringLiteral("vigipost"));
    QVERIFY(QFile::copy(QStringLiteral(VIGIPOST_DOSSIER_PROGRAMME "/vigipost"), copie));
    QFile fichier(programme.filePath(QStringLiteral("fournisseurs.json")));
    QVERIFY(fichier.open(QIODevice::WriteOnly));
    fichier.write(fournisseurs);
    fichier.close();
    QTemporaryDir maison;
    QProcess processus;
    executerEnLigne(processus, copie, maison, {QStringLiteral("--rechercher"), adresse});
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(QString::fromUtf8(processus.readAllStandardError()), erreurs);
    QCOMPARE(QString::fromUtf8(processus.readAllStandardOutput()), sortie);
    QCOMPARE(processus.exitCode(), code);
    QCOMPARE(QDir(programme.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             (QStringList{QStringLiteral("fournisseurs.json"), QStringLiteral("vigipost")}));
}
