#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <optional>

// What an untagged STATUS answer about the inbox says, without its "* ":
// "STATUS INBOX (MESSAGES 3 UNSEEN 2 UIDNEXT 40 UIDVALIDITY 7)".
struct StatutBoite
{
    qint32 nonLus = 0;
    // Both or neither: nothing when not asked, or when one is missing or unreadable. Each goes
    // up to 4294967295.
    std::optional<std::pair<quint32, quint32>> validiteEtSuivant;
    // The inbox's size, when asked and given.
    std::optional<qint32> messages;

    bool operator==(const StatutBoite &) const = default;
};

// The mailbox may be an atom or a quoted string: the dialogue hands a literal over as a quoted
// string, having read exactly its announced bytes. Nothing when the answer is about another
// mailbox, has no UNSEEN, or a number that is not only digits or does not fit a 32-bit count
// (an unsigned one for UIDVALIDITY and UIDNEXT).
std::optional<StatutBoite> statutDeLaBoite(QByteArrayView reponse);
