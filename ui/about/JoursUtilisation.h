#pragma once

#include <QDate>
#include <QString>

// How long the program has been in use, from the date of its first start.
namespace JoursUtilisation {

// The first-start date as the settings store keeps it ("dd/mm/yyyy"); invalid when the text
// is not such a date.
QDate lireDateDebut(const QString &texte);

// "Vous utilisez ce programme depuis N jour(s)": the first day and the next both count as
// one day; a date of first use in the future gives a negative number, shown as it is.
QString phrase(const QDate &debut, const QDate &aujourdhui);

// The long French form of a date: "samedi 12 décembre 2026".
QString dateLongue(const QDate &jour);

}
