#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A D-Bus bus of the test's own (dbus-daemon, where anything may own a name and nothing is
// started on demand), never the user's or the machine's; it stops with this object.
struct BusPrive
{
    QTemporaryDir dossier;
    QProcess demon;
    QString adresse;

    // Starts the daemon; false when it does not come up.
    bool demarrer();
    ~BusPrive();
};
