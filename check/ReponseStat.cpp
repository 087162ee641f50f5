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

namespace {

std::optional<quint64> nombreDecimalJusqua(QByteArrayView chiffres, quint64 maximum)
{
    if (chiffres.isEmpty())
        return std::nullopt;
    quint64 nombre = 0;
    for (const char chiffre : chiffres) {
        if (chiffre < '0' || chiffre > '9')
            return std::nullopt;
        nombre = nombre * 10 + quint64(chiffre - '0');
        if (nombre > maximum)
            return std::nullopt;
    }
    return nombre;
}

}

std::optional<qint32> nombreDecimal(QByteArrayView chiffres)
{
    const auto nombre = nombreDecimalJusqua(chiffres, std::numeric_limits<qint32>::max());
    return nombre ? std::optional<qint32>(qint32(*nombre)) : std::nullopt;
}

std::optional<quint32> nombreDecimalNonSigne(QByteArrayView chiffres)
{
    const auto nombre = nombreDecimalJusqua(chiffres, std::numeric_limits<quint32>::max());
    return nombre ? std::optional<quint32>(quint32(*nombre)) : std::nullopt;
}
