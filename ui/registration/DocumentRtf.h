#pragma once

#include <QString>

struct DonneesFormulaire;

// The RTF registration document. Values are escaped for RTF: backslashes and braces keep
// their meaning as text, characters beyond ASCII become \'xx of their Windows-1252 byte and
// line breaks become paragraph breaks.
QString DocumentRtf(const DonneesFormulaire &donnees);
