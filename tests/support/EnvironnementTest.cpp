#include "tests/support/EnvironnementTest.h"

#include <QDir>
#include <QFile>

namespace {

DossiersProgramme disposer(const QTemporaryDir &temporaire, EnvironnementTest::Disposition disposition)
{
    if (disposition == EnvironnementTest::Disposition::Portable) {
        QDir(temporaire.path()).mkpath(QStringLiteral("programme"));
        return DossiersProgramme::portable(temporaire.filePath(QStringLiteral("programme")));
    }
    const QDir installation(temporaire.filePath(QStringLiteral("installation")));
    for (const char *dossier : {"bin", "share/vigipost", "lib/vigipost"})
        installation.mkpath(QString::fromLatin1(dossier));
    return DossiersProgramme::installe(installation.filePath(QStringLiteral("bin")),
                                       temporaire.filePath(QStringLiteral("donnees")));
}

}

EnvironnementTest::EnvironnementTest(Disposition disposition)
    : dossiers(disposer(temporaire, disposition))
    , reglages(temporaire.filePath(QStringLiteral("reglages.ini")))
    , comptes(Services::CheminApplication(dossiers.donnees) + QStringLiteral("config.ini"))
    , services(Services::Plateforme{dossiers, dialogues, bureau, horloge, connexion, son, demarrage, trousseau}, reglages,
               comptes)
{
}

QString EnvironnementTest::dossier() const
{
    return services.CheminApplication();
}

QString EnvironnementTest::fichier(const QString &nom) const
{
    return dossier() + nom;
}

QString EnvironnementTest::cheminReglages() const
{
    return temporaire.filePath(QStringLiteral("reglages.ini"));
}

void EnvironnementTest::ecrireComptes(const QByteArray &texte)
{
    QByteArray octets = texte;
    octets.replace("\r\n", "\n").replace("\n", "\r\n");
    QFile fichier(comptes.chemin());
    fichier.open(QIODevice::WriteOnly | QIODevice::Truncate);
    fichier.write(octets);
}

QByteArray EnvironnementTest::lireComptes() const
{
    QFile fichier(comptes.chemin());
    fichier.open(QIODevice::ReadOnly);
    return fichier.readAll();
}
