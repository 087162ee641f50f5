/*
 * Saves a registration document as Windows-1252 bytes through a QSaveFile.
 */
#include "ui/registration/EcritureDocument.h"

#include "store/Windows1252.h"

#include <QFile>
#include <QSaveFile>

bool EcrireDocument(const QString &chemin, const QString &texte)
{
    QFile::remove(chemin);
    const auto octets = Windows1252::encoder(texte);
    if (!octets)
        return false;
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        return false;
    fichier.write(*octets);
    // commit moves the finished temporary file into place, and its result becomes the function's
    // result.
    return fichier.commit();
}
