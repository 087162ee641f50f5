#pragma once

#include <QString>

class FichierComptes;

// The sentences that name the store a page could not write, the same on every page.
namespace EchecsEcriture {

QString fichierComptes(const FichierComptes &comptes);
QString reglages();

}
