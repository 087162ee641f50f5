#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// The system's own system-information tool, when one is installed. One implementation file
// per system.
struct OutilInfosSysteme
{
    QString programme;
    QStringList arguments;
};

std::optional<OutilInfosSysteme> TrouverInfosSysteme();
