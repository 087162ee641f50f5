#pragma once

#include <QDate>

// Today's date, injected so that tests can choose the day.
class Horloge
{
public:
    virtual ~Horloge() = default;
    virtual QDate aujourdhui() const = 0;
};
