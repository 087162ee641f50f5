#include "ui/options/SystemeOptions.h"

// Programs carry no extension here, and "*.*" would miss every file name without a dot.
namespace SystemeOptions {

QString nomExecutable()
{
    return QStringLiteral("vigipost");
}

QString filtreProgrammes()
{
    return QStringLiteral("Programmes (*);;Tous les fichiers (*)");
}

QString filtreExecutables()
{
    return QStringLiteral("Programmes (*)");
}

QString filtreSons()
{
    return QStringLiteral("Fichier son Wave (*.wav);;Tous les fichiers (*)");
}

}
