#include "store/CaracteresTrompeurs.h"

#include <algorithm>

namespace {

bool trompeur(QChar caractere)
{
    const char16_t code = caractere.unicode();
    return code < 0x20 || (code >= 0x7F && code <= 0x9F) || code == 0x2028 || code == 0x2029 || code == 0x061C
           || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E)
           || (code >= 0x2066 && code <= 0x2069);
}

}

namespace CaracteresTrompeurs {

bool contient(const QString &texte)
{
    return std::any_of(texte.cbegin(), texte.cend(), trompeur);
}

QString montrer(const QString &texte)
{
    QString affiche;
    for (const QChar caractere : texte) {
        if (trompeur(caractere))
            affiche += QStringLiteral("\\u")
                       + QString::number(caractere.unicode(), 16).rightJustified(4, QLatin1Char('0')).toUpper();
        else
            affiche += caractere;
    }
    return affiche;
}

}
