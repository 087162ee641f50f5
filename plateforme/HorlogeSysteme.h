/*
 * The running program's clock: today's date from the system's local date.
 */
#pragma once

#include "plateforme/Horloge.h"

class HorlogeSysteme : public Horloge
{
public:
    QDate aujourdhui() const override { return QDate::currentDate(); }
};
