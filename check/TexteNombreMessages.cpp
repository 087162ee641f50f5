#include "check/TexteNombreMessages.h"

namespace {

QString texte(qint32 nombre, const QString &singulier, const QString &pluriel)
{
    return QStringLiteral(" [") + QString::number(nombre) + (nombre < 2 ? singulier : pluriel) + QStringLiteral("]");
}

}

namespace TexteNombreMessages {

QString recus(qint32 nombre)
{
    return texte(nombre, QStringLiteral(" message reçu"), QStringLiteral(" messages reçus"));
}

QString nonLus(qint32 nombre)
{
    return texte(nombre, QStringLiteral(" message non lu"), QStringLiteral(" messages non lus"));
}

}
