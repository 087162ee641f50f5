#pragma once

#include <QByteArray>
#include <QSet>
#include <QtGlobal>
#include <optional>

// What a check learnt of a mailbox beyond its count, for telling which messages are new.
struct EtatBoite
{
    // POP3: the unique ids of the messages (UIDL); nothing when not asked or not given.
    std::optional<QSet<QByteArray>> identifiants;
    // IMAP: the inbox's UIDVALIDITY and UIDNEXT (unsigned 32-bit numbers); nothing when not asked
    // or not given.
    std::optional<std::pair<quint32, quint32>> uid;
};
