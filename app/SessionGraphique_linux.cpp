#include "app/SessionGraphique.h"

#include <QString>
#include <QStringList>

bool SessionGraphiqueDisponible()
{
    // Platforms that draw without a display server: off screen, on the frame buffer, over VNC.
    static const QStringList SansServeur{QStringLiteral("offscreen"), QStringLiteral("minimal"),
                                         QStringLiteral("minimalegl"), QStringLiteral("linuxfb"),
                                         QStringLiteral("eglfs"),     QStringLiteral("vnc"),
                                         QStringLiteral("vkkhrdisplay")};
    // The variable may name several platforms to try in turn, each with its options after ':'.
    const QStringList plateformes = qEnvironmentVariable("QT_QPA_PLATFORM").split(QLatin1Char(';'));
    for (const QString &plateforme : plateformes) {
        if (SansServeur.contains(plateforme.section(QLatin1Char(':'), 0, 0)))
            return true;
    }
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}
