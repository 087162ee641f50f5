#include "tests/support/EnvironnementTest.h"

#include <QDir>
#include <QFile>

EnvironnementTest::EnvironnementTest()
    : reglages(temporaire.filePath(QStringLiteral("reglages.ini")))
    , comptes(temporaire.filePath(QStringLiteral("programme/config.ini")))
    , services(Services::Plateforme{temporaire.filePath(QStringLiteral("programme")), dialogues, bureau,
                                    horloge, connexion, son, demarrage},
               reglages, comptes)
{
    QDir(temporaire.path()).mkpath(QStringLiteral("programme"));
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
