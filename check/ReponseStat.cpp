#include "check/ReponseStat.h"

#include <limits>

std::optional<qint32> nombreDeMessagesStat(QByteArrayView ligne)
{
    const qsizetype premierBlanc = ligne.indexOf(' ');
    if (premierBlanc < 0)
        return std::nullopt;
    QByteArrayView chiffres = ligne.sliced(premierBlanc + 1);
    const qsizetype secondBlanc = chiffres.indexOf(' ');
    if (secondBlanc >= 0)
        chiffres = chiffres.first(secondBlanc);
    return nombreDecimal(chiffres);
}

std::optional<qint32> nombreDecimal(QByteArrayView chiffres)
{
    if (chiffres.isEmpty())
        return std::nullopt;
    qint64 nombre = 0;
    for (const char chiffre : chiffres) {
        if (chiffre < '0' || chiffre > '9')
            return std::nullopt;
        nombre = nombre * 10 + (chiffre - '0');
        if (nombre > std::numeric_limits<qint32>::max())
            return std::nullopt;
    }
    return static_cast<qint32>(nombre);
}
