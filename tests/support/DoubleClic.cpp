#include "tests/support/DoubleClic.h"

#include <QTest>

void doubleCliquer(QWidget *controle, QPoint position)
{
    QTest::mousePress(controle, Qt::LeftButton, {}, position);
    QTest::mouseRelease(controle, Qt::LeftButton, {}, position);
    QTest::mouseDClick(controle, Qt::LeftButton, {}, position);
    QTest::mouseRelease(controle, Qt::LeftButton, {}, position);
}
