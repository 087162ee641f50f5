#include "ui/options/EchecsEcriture.h"

#include "store/FichierComptes.h"

#include <QDir>

namespace EchecsEcriture {

QString fichierComptes(const FichierComptes &comptes)
{
    return QStringLiteral("Le fichier des comptes [") + QDir::toNativeSeparators(comptes.chemin())
           + QStringLiteral("] ne peut pas être écrit.");
}

QString reglages()
{
    return QStringLiteral("Les réglages de Vigipost ne peuvent pas être écrits.");
}

}
