#pragma once

#include <QList>
#include <QSslCertificate>
#include <QStringList>

class EnvironnementTest;
class Trousseau;

// What one check cycle showed.
struct CycleUnique
{
    // The result lines in order; none when the cycle never ended.
    QStringList lignes;
    qint32 total = 0;
    // The window was to slide in.
    bool glissement = false;
};

// One check cycle over the environment's accounts by a scheduler made for it, as a program just
// started runs it, with this keyring and trusting these authorities besides the system's.
CycleUnique verifierUneFois(EnvironnementTest &env, Trousseau &trousseau,
                            const QList<QSslCertificate> &autorites = {});
