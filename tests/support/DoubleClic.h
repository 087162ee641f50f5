#pragma once

#include <QPoint>

class QWidget;

// A double-click as the window system hands it to a control: a press and its release, then the
// second press as a double-click event, and its release. At `position`, or the control's middle.
void doubleCliquer(QWidget *controle, QPoint position = QPoint());
