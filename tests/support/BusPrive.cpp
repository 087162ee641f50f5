#include "tests/support/BusPrive.h"

#include <QFile>

bool BusPrive::demarrer()
{
    // Like the daemon's session configuration, without its service folders: nothing of the
    // machine (a desktop portal, a keyring) is ever started on demand on this bus.
    QFile configuration(dossier.filePath(QStringLiteral("bus.conf")));
    if (!configuration.open(QIODevice::WriteOnly))
        return false;
    configuration.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                        " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                        "<busconfig>\n  <type>session</type>\n  <listen>unix:dir="
                        + QFile::encodeName(dossier.path())
                        + "</listen>\n  <auth>EXTERNAL</auth>\n  <policy context=\"default\">\n"
                          "    <allow send_destination=\"*\" eavesdrop=\"true\"/>\n    <allow eavesdrop=\"true\"/>\n"
                          "    <allow own=\"*\"/>\n  </policy>\n</busconfig>\n");
    configuration.close();
    demon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + configuration.fileName(),
                                                QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!demon.waitForStarted() || !demon.waitForReadyRead(10000))
        return false;
    adresse = QString::fromUtf8(demon.readLine().trimmed());
    return !adresse.isEmpty();
}

BusPrive::~BusPrive()
{
    demon.terminate();
    demon.waitForFinished();
}
