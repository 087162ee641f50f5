/*
 * Builds the Tahoma font at the given size and weight, semi-condensed when Tahoma is not
 * installed.
 */
#include "plateforme/Polices.h"

#include <QFontDatabase>

QFont Tahoma(qreal points, bool gras)
{
    QFont police(QStringLiteral("Tahoma"));
    police.setPointSizeF(points);
    police.setBold(gras);
    // The font database is asked once, on the first call; every later call reuses that answer.
    static const bool remplacee = !QFontDatabase::hasFamily(QStringLiteral("Tahoma"));
    if (remplacee)
        police.setStretch(QFont::SemiCondensed);
    return police;
}
