#pragma once

#include <QByteArray>
#include <QString>

// The files a target reads and writes, in a folder of its own removed when the target ends.
namespace DossierEssai {

// A path in the folder; the file is not made.
QString chemin(const QString &nom);
// Writes `octets` as the whole file at `nom` and returns its path.
QString ecrire(const QString &nom, const QByteArray &octets);
// The whole file; empty when it is missing.
QByteArray lire(const QString &chemin);

}
