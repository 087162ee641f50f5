#include "ui/about/InfosSysteme.h"

#include <QStandardPaths>

std::optional<QString> TrouverInfosSysteme()
{
    // The desktops' own information centres first, then the hardware profilers, then the
    // monitor that at least shows the machine's resources.
    static const QStringList outils = {
        QStringLiteral("kinfocenter"),
        QStringLiteral("hardinfo2"),
        QStringLiteral("hardinfo"),
        QStringLiteral("gnome-system-monitor"),
    };
    for (const QString &outil : outils) {
        const QString chemin = QStandardPaths::findExecutable(outil);
        if (!chemin.isEmpty())
            return chemin;
    }
    return std::nullopt;
}
