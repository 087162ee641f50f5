#pragma once

#include "plateforme/ActionProgramme.h"

#include <QLocalServer>
#include <QObject>

class QLocalSocket;

// The channel through which a second start hands an action to the running instance: a local
// socket that only its owner can open. Each connection carries one action word and a line end.

// Hands `action` to the instance listening at `chemin`; false when none listens there.
bool TransmettreAction(const QString &chemin, ActionProgramme action);

class ServeurActions : public QObject
{
    Q_OBJECT

public:
    explicit ServeurActions(QObject *parent = nullptr);

    // Listens at `chemin`. Only the holder of the single-instance lock may call it: a socket found
    // there was left by an instance that died, and is replaced.
    bool ecouter(const QString &chemin);
    QString chemin() const { return m_serveur.fullServerName(); }
    // Why the socket could not listen at `chemin`, for the user: a start without actions.
    QString texteEchec(const QString &chemin) const;

Q_SIGNALS:
    void actionDemandee(ActionProgramme action);

private:
    void accepter();
    void lire(QLocalSocket *client);

    QLocalServer m_serveur;
};
