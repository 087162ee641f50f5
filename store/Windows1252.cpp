#include "store/Windows1252.h"

#include <QStringDecoder>
#include <QStringEncoder>

namespace Windows1252 {

namespace {
// Five byte values have no character in Windows-1252; ICU maps them to C1 controls and would
// accept U+0081 and its like. They are not text that a user types, so they are refused too.
bool estControleC1(QChar c)
{
    return c.unicode() >= 0x80 && c.unicode() <= 0x9F;
}
}

std::optional<QByteArray> encoder(const QString &texte)
{
    for (QChar c : texte) {
        if (estControleC1(c))
            return std::nullopt;
    }
    QStringEncoder encodeur("windows-1252", QStringEncoder::Flag::Stateless);
    QByteArray octets = encodeur.encode(texte);
    if (encodeur.hasError())
        return std::nullopt;
    return octets;
}

bool peutEncoder(const QString &texte)
{
    return encoder(texte).has_value();
}

QString decoder(const QByteArray &octets)
{
    QStringDecoder decodeur("windows-1252", QStringDecoder::Flag::Stateless);
    return decodeur.decode(octets);
}

}
