#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <optional>

// The unread count of an untagged STATUS answer about the inbox, without its "* ":
// "STATUS INBOX (MESSAGES 3 UNSEEN 2)". The mailbox may be an atom, a quoted string or a
// literal ("{5}" CR LF "INBOX"). Nothing when the answer is about another mailbox, has no
// UNSEEN, or a number that is not only digits or does not fit a 32-bit count.
std::optional<qint32> nonLusDuStatut(QByteArrayView reponse);
