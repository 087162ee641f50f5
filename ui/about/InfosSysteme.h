#pragma once

#include <QString>
#include <optional>

// The path of the system's own system-information tool, when one is installed. One
// implementation file per system.
std::optional<QString> TrouverInfosSysteme();
