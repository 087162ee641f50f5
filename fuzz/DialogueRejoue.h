#pragma once

#include <QByteArray>

class DialogueServeur;
struct Compte;

// Runs one whole dialogue against a server on 127.0.0.1 that sends `octets` as soon as the
// dialogue connects, then closes its sending side while it still reads what the dialogue sends.
// Returns once the dialogue has ended: every reply is read by the real connection, with its line
// bound and its literals, exactly as from a stranger's server.
void rejouer(DialogueServeur &dialogue, const Compte &compte, const QByteArray &octets);
