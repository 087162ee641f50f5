#pragma once

#include <QString>

struct DonneesFormulaire;

// The plain-text registration document, CR LF ended; values are written as typed.
QString DocumentTexte(const DonneesFormulaire &donnees);
