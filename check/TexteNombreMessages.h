#pragma once

#include <QString>
#include <QtGlobal>

// The result text of a count, singular for 0 and 1 as French has it, with how many of them are
// new when some are (" [3 messages reçus, dont 1 nouveau]").
namespace TexteNombreMessages {

// " [2 messages reçus]": the messages waiting on a POP3 server.
QString recus(qint32 nombre, qint32 nouveaux = 0);
// " [2 messages non lus]": the unread messages of an IMAP inbox.
QString nonLus(qint32 nombre, qint32 nouveaux = 0);

}
