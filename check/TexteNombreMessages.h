#pragma once

#include <QString>
#include <QtGlobal>

// The result text of a count, singular for 0 and 1 as French has it.
namespace TexteNombreMessages {

// " [2 messages reçus]": the messages waiting on a POP3 server.
QString recus(qint32 nombre);
// " [2 messages non lus]": the unread messages of an IMAP inbox.
QString nonLus(qint32 nombre);

}
