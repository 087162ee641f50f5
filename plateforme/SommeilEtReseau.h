#pragma once

#include <QObject>

// What the desktop says of the computer's sleep and of the network, so that the program learns
// of them without waking up to look. This base follows nothing and says nothing: where no service
// answers, the scheduler watches for a sleep itself, and tests emit the signals by hand.
class SommeilEtReseau : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // A service tells when the computer wakes up.
    virtual bool sommeilSuivi() const { return false; }
    // A service tells when the network comes back.
    virtual bool reseauSuivi() const { return false; }

Q_SIGNALS:
    // The computer has just woken up.
    void reveil();
    // The network is reachable again after it was not.
    void connexionRevenue();
};
