#include "discover/NomHote.h"

#include <QRegularExpression>

bool nomHotePlausible(const QString &nom)
{
    static const QRegularExpression forme(
        QStringLiteral("^(?:[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?\\.)+[a-z0-9](?:[a-z0-9-]{0,61}[a-z0-9])?$"),
        QRegularExpression::CaseInsensitiveOption);
    return nom.size() <= 253 && forme.match(nom).hasMatch();
}
