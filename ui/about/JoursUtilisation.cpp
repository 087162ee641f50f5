#include "ui/about/JoursUtilisation.h"

#include <QLocale>

namespace JoursUtilisation {

QDate lireDateDebut(const QString &texte)
{
    return QDate::fromString(texte.trimmed(), QStringLiteral("d/M/yyyy"));
}

QString phrase(const QDate &debut, const QDate &aujourdhui)
{
    const qint64 jours = debut.daysTo(aujourdhui);
    const qint64 nombreAffiche = jours == 0 ? 1 : jours;
    const QString mot = jours <= 1 ? QStringLiteral("jour") : QStringLiteral("jours");
    return QStringLiteral("Vous utilisez ce programme depuis %1 %2").arg(nombreAffiche).arg(mot);
}

QString dateLongue(const QDate &jour)
{
    return QLocale(QLocale::French).toString(jour, QStringLiteral("dddd d MMMM yyyy"));
}

}
