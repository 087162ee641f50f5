#include "DossierEssai.h"

#include "Exiger.h"

#include <QFile>
#include <QTemporaryDir>

namespace DossierEssai {

QString chemin(const QString &nom)
{
    static QTemporaryDir dossier;
    exiger(dossier.isValid(), "dossier temporaire créé");
    return dossier.filePath(nom);
}

QString ecrire(const QString &nom, const QByteArray &octets)
{
    const QString fichier = chemin(nom);
    QFile sortie(fichier);
    exiger(sortie.open(QIODevice::WriteOnly | QIODevice::Truncate) && sortie.write(octets) == octets.size(),
           "fichier d'essai écrit");
    return fichier;
}

QByteArray lire(const QString &chemin)
{
    QFile entree(chemin);
    return entree.open(QIODevice::ReadOnly) ? entree.readAll() : QByteArray();
}

}
