#include "plateforme/BureauSysteme.h"

#include <QFile>
#include <QGuiApplication>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

namespace {

// A desktop opener of the test's own, first on PATH until the end of the test: it writes what it was given
// into "ouvert" and, when asked, waits for a line on the pipe "attente", made before; then it
// ends with the status it was given.
class FauxOuvreur
{
public:
    explicit FauxOuvreur(int code, bool attendre = false)
        : m_ancien(qgetenv("PATH"))
    {
        const QByteArray dossier = QFile::encodeName(m_dossier.path());
        QFile script(m_dossier.filePath(QStringLiteral("xdg-open")));
        script.open(QIODevice::WriteOnly);
        script.write("#!/bin/sh\n");
        if (attendre)
            script.write("mkfifo '" + dossier + "/attente'\n");
        script.write("printf '%s' \"$1\" > '" + dossier + "/ouvert'\n");
        if (attendre)
            script.write("read ligne < '" + dossier + "/attente'\n");
        script.write("exit " + QByteArray::number(code) + "\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PATH", dossier + ':' + m_ancien);
    }
    ~FauxOuvreur() { qputenv("PATH", m_ancien); }

    QString recu() const
    {
        QFile ouvert(m_dossier.filePath(QStringLiteral("ouvert")));
        return ouvert.open(QIODevice::ReadOnly) ? QString::fromUtf8(ouvert.readAll()) : QString();
    }

    // Lets an opener that waits end, once it has said what it was given.
    void liberer() const
    {
        QFile attente(m_dossier.filePath(QStringLiteral("attente")));
        attente.open(QIODevice::WriteOnly);
        attente.write("\n");
    }

private:
    QTemporaryDir m_dossier;
    QByteArray m_ancien;
};

}

class TestBureauSysteme : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        if (QSysInfo::kernelType() != QLatin1String("linux"))
            QSKIP("L'ouvreur du bureau étudié ici est celui de Linux");
    }

    void reponseDeLOuvreur_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("resultat");
        QTest::newRow("ouvert") << 0 << int(Bureau::Resultat::Reussi);
        QTest::newRow("aucun moyen d'ouvrir") << 3 << int(Bureau::Resultat::AucuneApplication);
        QTest::newRow("l'outil du bureau n'a rien ouvert") << 4 << int(Bureau::Resultat::AucuneApplication);
        QTest::newRow("fichier absent") << 2 << int(Bureau::Resultat::Echec);
        QTest::newRow("erreur d'appel") << 1 << int(Bureau::Resultat::Echec);
    }

    // The desktop's opener answers by its exit status; nothing else is asked beforehand, so that
    // an opener that works (through $BROWSER, say) is never refused.
    void reponseDeLOuvreur()
    {
        QFETCH(int, code);
        QFETCH(int, resultat);
        const FauxOuvreur ouvreur(code);
        BureauSysteme bureau;
        QList<Bureau::Resultat> reponses;
        bureau.ouvrir(QUrl(QStringLiteral("https://exemple.fr/a?b=c d")),
                      [&reponses](Bureau::Resultat reponse) { reponses.append(reponse); });
        QTRY_COMPARE(reponses.size(), 1);
        QCOMPARE(int(reponses.first()), resultat);
        QCOMPARE(ouvreur.recu(), QStringLiteral("https://exemple.fr/a?b=c%20d"));
    }

    void unFichierEstDonneParSonChemin()
    {
        const FauxOuvreur ouvreur(0);
        BureauSysteme bureau;
        QList<Bureau::Resultat> reponses;
        bureau.ouvrir(QUrl::fromLocalFile(QStringLiteral("/tmp/dossier à part/aide.htm")),
                      [&reponses](Bureau::Resultat reponse) { reponses.append(reponse); });
        QTRY_COMPARE(reponses.size(), 1);
        QCOMPARE(ouvreur.recu(), QStringLiteral("/tmp/dossier à part/aide.htm"));
    }

    // The question never holds the program: the answer comes only once the opener has ended,
    // which here waits for the test itself.
    void lOuvreurNestPasAttendu()
    {
        const FauxOuvreur ouvreur(3, true);
        BureauSysteme bureau;
        QList<Bureau::Resultat> reponses;
        bureau.ouvrir(QUrl(QStringLiteral("https://exemple.fr")),
                      [&reponses](Bureau::Resultat reponse) { reponses.append(reponse); });
        QVERIFY(reponses.isEmpty());
        QTRY_COMPARE(ouvreur.recu(), QStringLiteral("https://exemple.fr"));
        QVERIFY(reponses.isEmpty());
        ouvreur.liberer();
        QTRY_COMPARE(reponses.size(), 1);
        QCOMPARE(reponses.first(), Bureau::Resultat::AucuneApplication);
    }

    // Without the desktop's opener Qt looks for a program itself; the test platform has none.
    void sansOuvreurDuBureau()
    {
        if (QGuiApplication::platformName() != QLatin1String("offscreen"))
            QSKIP("Sur un vrai bureau, Qt pourrait trouver un navigateur");
        QTemporaryDir vide;
        const QByteArray ancien = qgetenv("PATH");
        qputenv("PATH", QFile::encodeName(vide.path()));
        BureauSysteme bureau;
        QList<Bureau::Resultat> reponses;
        bureau.ouvrir(QUrl(QStringLiteral("https://exemple.fr")),
                      [&reponses](Bureau::Resultat reponse) { reponses.append(reponse); });
        qputenv("PATH", ancien);
        QTRY_COMPARE(reponses.size(), 1);
        QCOMPARE(reponses.first(), Bureau::Resultat::AucuneApplication);
    }
};

QTEST_MAIN(TestBureauSysteme)
#include "tst_bureausysteme.moc"
