/*
 * Builds a registration document's footer line and normalizes a value's line breaks to CR LF for
 * the document writers.
 */
#include "ui/registration/DonneesFormulaire.h"

#include "ui/about/Auteur.h"

#include <QRegularExpression>

QString DonneesFormulaire::piedDePage() const
{
    return credit + QStringLiteral(" - ") + Auteur::produit() + QLatin1Char(' ') + version + QStringLiteral(" - ")
        + aujourdhui.toString(QStringLiteral("dd/MM/yyyy"));
}

QString avecFinsDeLigneCrLf(const QString &valeur)
{
    // CR LF comes first among the alternatives, so "a\r\nb" yields one CR LF and not two.
    static const QRegularExpression finDeLigne(QStringLiteral("\r\n|\r|\n"));
    QString texte = valeur;
    return texte.replace(finDeLigne, QStringLiteral("\r\n"));
}
