#pragma once

#include <QDate>
#include <QString>

class Reglages;

// The settings that every reader expects to find: written in full at the first start (when
// "date de debut" is empty), and the two display flags at every start when they are empty.
// False when the store could not be written.
bool EcrireValeursInitiales(Reglages &reglages, const QDate &aujourdhui,
                            const QString &dossierApplication);
