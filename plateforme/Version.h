#pragma once

#include <QString>

// "Version 1.0.0": the version shown by the splash window and the about box.
inline QString TexteVersion()
{
    return QStringLiteral("Version %1.%2.%3")
        .arg(VIGIPOST_VERSION_MAJEURE)
        .arg(VIGIPOST_VERSION_MINEURE)
        .arg(VIGIPOST_VERSION_REVISION);
}
