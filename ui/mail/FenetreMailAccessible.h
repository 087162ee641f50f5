#pragma once

class QAccessibleInterface;
class QObject;
class QString;
class QWidget;

// How assistive technologies see the notification window: as any window, less the controls kept
// from them. An accessibility factory: nothing for any other class.
QAccessibleInterface *interfaceFenetreMail(const QString &classe, QObject *objet);

// Keeps a control of the notification window out of assistive technologies' reach: one that only
// holds data for the program, which no sighted user ever sees.
void cacherAuxAidesTechniques(QWidget *controle);
