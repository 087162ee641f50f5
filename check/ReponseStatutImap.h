#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <optional>

// What an untagged STATUS answer about the inbox says, without its "* ":
// "STATUS INBOX (MESSAGES 3 UNSEEN 2 UIDNEXT 40 UIDVALIDITY 7)".
struct StatutBoite
{
    qint32 nonLus = 0;
    // Both or neither: nothing when not asked, or when one is missing or unreadable.
    std::optional<std::pair<qint32, qint32>> validiteEtSuivant;
};

// The mailbox may be an atom, a quoted string or a literal ("{5}" CR LF "INBOX"). Nothing when
// the answer is about another mailbox, has no UNSEEN, or a number that is not only digits or
// does not fit a 32-bit count.
std::optional<StatutBoite> statutDeLaBoite(QByteArrayView reponse);
