#pragma once

#include "check/ApercuMessage.h"

#include <QByteArrayView>

// The header block of one message as a server hands it over (IMAP's BODY.PEEK[HEADER.FIELDS ...],
// POP3's TOP n 0): lines ended by CR LF, LF or CR, possibly folded, encoded words in any charset,
// raw UTF-8 or 8-bit text. The MIME library is started on the first call only.
namespace LectureEnTetes {

// The sender's display name, or its address when it has none (« (sans expéditeur) » without
// any), and the subject (« (sans objet) » when absent or blank), each at most 120 characters.
ApercuMessage apercu(QByteArrayView enTetes);

}
