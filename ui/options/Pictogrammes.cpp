#include "ui/options/Pictogrammes.h"

#include <QPainter>
#include <QPainterPath>

namespace Pictogrammes {

namespace {

QPixmap toile(int cote)
{
    QPixmap image(cote, cote);
    image.fill(Qt::transparent);
    return image;
}

void dessinerComptes(QPainter &peintre)
{
    peintre.setPen(QPen(QColor(0, 64, 64), 1.5));
    peintre.setBrush(QColor(255, 224, 160));
    peintre.drawEllipse(QRectF(10, 3, 12, 12));
    peintre.setBrush(QColor(64, 96, 192));
    peintre.drawRoundedRect(QRectF(5, 17, 22, 13), 6, 6);
}

void dessinerMessagerie(QPainter &peintre)
{
    peintre.setPen(QPen(QColor(0, 64, 64), 1.5));
    peintre.setBrush(QColor(255, 255, 240));
    const QRectF enveloppe(3, 8, 26, 17);
    peintre.drawRect(enveloppe);
    QPainterPath rabat;
    rabat.moveTo(enveloppe.topLeft());
    rabat.lineTo(enveloppe.center().x(), enveloppe.center().y() + 2);
    rabat.lineTo(enveloppe.topRight());
    peintre.setBrush(Qt::NoBrush);
    peintre.drawPath(rabat);
}

void dessinerParametres(QPainter &peintre)
{
    peintre.setPen(QPen(QColor(0, 64, 64), 1.5));
    peintre.setBrush(QColor(255, 255, 240));
    peintre.drawEllipse(QRectF(3, 3, 26, 26));
    peintre.setPen(QPen(QColor(160, 0, 0), 2, Qt::SolidLine, Qt::RoundCap));
    peintre.drawLine(QPointF(16, 16), QPointF(16, 7));
    peintre.drawLine(QPointF(16, 16), QPointF(22, 19));
}

}

QPixmap page(int index)
{
    QPixmap image = toile(32);
    QPainter peintre(&image);
    peintre.setRenderHint(QPainter::Antialiasing);
    switch (index) {
    case 0:
        dessinerComptes(peintre);
        break;
    case 1:
        dessinerMessagerie(peintre);
        break;
    default:
        dessinerParametres(peintre);
        break;
    }
    return image;
}

QPixmap effacer()
{
    QPixmap image = toile(9);
    QPainter peintre(&image);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(QPen(QColor(192, 0, 0), 2, Qt::SolidLine, Qt::RoundCap));
    peintre.drawLine(QPointF(1.5, 1.5), QPointF(7.5, 7.5));
    peintre.drawLine(QPointF(7.5, 1.5), QPointF(1.5, 7.5));
    return image;
}

QPixmap lecture()
{
    QPixmap image = toile(9);
    QPainter peintre(&image);
    peintre.setRenderHint(QPainter::Antialiasing);
    peintre.setPen(Qt::NoPen);
    peintre.setBrush(Qt::black);
    peintre.drawPolygon(QPolygonF({QPointF(2, 0.5), QPointF(8, 4.5), QPointF(2, 8.5)}));
    return image;
}

}
