#pragma once

#include <QByteArrayView>
#include <QtGlobal>
#include <optional>

// The message count of a positive STAT reply such as "+OK 2 3456": the text between the first
// and the second blank (or the end of the line when the size is missing), in decimal digits.
// Nothing when the count is missing, is not only digits, or does not fit a 32-bit count.
std::optional<qint32> nombreDeMessagesStat(QByteArrayView ligne);

// A count written in decimal digits only; nothing when it is empty, holds anything else or does
// not fit a 32-bit count.
std::optional<qint32> nombreDecimal(QByteArrayView chiffres);

// The same for an unsigned 32-bit number (0 to 4294967295), such as IMAP's UIDNEXT.
std::optional<quint32> nombreDecimalNonSigne(QByteArrayView chiffres);
