#include "check/TexteAffichable.h"

#include <QTextBoundaryFinder>

#include <algorithm>

namespace {

bool trompeur(char16_t caractere)
{
    return caractere < 0x20 || (caractere >= 0x7F && caractere <= 0x9F) || caractere == 0x2028
           || caractere == 0x2029 || caractere == 0x061C || caractere == 0x200E || caractere == 0x200F
           || (caractere >= 0x202A && caractere <= 0x202E) || (caractere >= 0x2066 && caractere <= 0x2069);
}

}

namespace TexteAffichable {

bool contientTrompeur(const QString &texte)
{
    return std::any_of(texte.cbegin(), texte.cend(), [](QChar caractere) { return trompeur(caractere.unicode()); });
}

QString neutralise(const QString &texte)
{
    QString affiche;
    for (const QChar caractere : texte) {
        if (trompeur(caractere.unicode()))
            affiche += QStringLiteral("\\u")
                       + QString::number(caractere.unicode(), 16).rightJustified(4, QLatin1Char('0')).toUpper();
        else
            affiche += caractere;
    }
    return affiche;
}

QString ligne(const QString &texte, qsizetype maximum)
{
    QString affiche;
    qsizetype longueur = 0;
    QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, texte);
    qsizetype debut = 0;
    for (qsizetype fin = graphemes.toNextBoundary(); fin != -1; fin = graphemes.toNextBoundary()) {
        const QString grapheme = texte.sliced(debut, fin - debut);
        const QString montre = neutralise(grapheme);
        // Every misleading character is a grapheme of its own (or CR LF, two of them), so a
        // grapheme is either shown as it is or only as escapes, one perceived character each.
        const qsizetype largeur = montre == grapheme ? 1 : montre.size();
        if (longueur + largeur > maximum)
            return affiche + QChar(0x2026);
        affiche += montre;
        longueur += largeur;
        debut = fin;
    }
    return affiche;
}

}
