#include "ui/options/SystemeOptions.h"

namespace SystemeOptions {

QString nomExecutable()
{
    return QStringLiteral("vigipost.exe");
}

QString filtreProgrammes()
{
    return QStringLiteral("Programmes (*.exe);;Tous les fichiers (*.*)");
}

QString filtreExecutables()
{
    return QString();
}

QString filtreSons()
{
    return QStringLiteral("Fichier son Wave (*.wav);;Tous les fichiers (*.*)");
}

}
