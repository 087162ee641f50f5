#include "check/TexteNombreMessages.h"

namespace {

QString texte(qint32 nombre, const QString &singulier, const QString &pluriel, qint32 nouveaux)
{
    const QString dont = nouveaux == 0 ? QString()
                                       : QStringLiteral(", dont ") + QString::number(nouveaux)
                                             + (nouveaux > 1 ? QStringLiteral(" nouveaux") : QStringLiteral(" nouveau"));
    return QStringLiteral(" [") + QString::number(nombre) + (nombre < 2 ? singulier : pluriel) + dont
           + QStringLiteral("]");
}

}

namespace TexteNombreMessages {

QString recus(qint32 nombre, qint32 nouveaux)
{
    return texte(nombre, QStringLiteral(" message reçu"), QStringLiteral(" messages reçus"), nouveaux);
}

QString nonLus(qint32 nombre, qint32 nouveaux)
{
    return texte(nombre, QStringLiteral(" message non lu"), QStringLiteral(" messages non lus"), nouveaux);
}

}
