#pragma once

#include <QtGlobal>
#include <chrono>

// Milliseconds of CLOCK_MONOTONIC on Linux, the clock of Qt's own timers: no one sets it, and it
// stands still during a sleep.
inline qint64 horlogeMonotone()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
