#pragma once

#include <QFont>

// The layouts ask for Tahoma. The fonts that stand in for it where it is missing are wider:
// their condensed form keeps the texts inside the places the layouts give them.
QFont Tahoma(qreal points, bool gras = false);
