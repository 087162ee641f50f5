#pragma once

#include <QByteArray>
#include <optional>

// What a second start may ask of the running instance: the same as the tray menu's items
// "Vérifier les messages", "Options..." and "Quitter".
enum class ActionProgramme { Verifier, Options, Quitter };

// The action's word, on the command line after "--" and on the action socket.
QByteArray MotAction(ActionProgramme action);
std::optional<ActionProgramme> ActionDuMot(QByteArrayView mot);
