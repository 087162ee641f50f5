#pragma once

class QAccessibleInterface;
class QObject;
class QString;

// How assistive technologies see a clickable label: a control with a name that can be pressed.
// An accessibility factory: nothing for any other class.
QAccessibleInterface *interfaceEtiquetteCliquable(const QString &classe, QObject *objet);
