#pragma once

#include <QByteArrayView>
#include <QString>
#include <optional>

// The result text of a refusal whose response code says more than the step refused: a locked
// mailbox or a too early login is not a wrong password. `reponse` is what follows "-ERR " in
// POP3, or "NO " in IMAP; the code opens it between brackets, in any case. Nothing for any other
// code, or none.
std::optional<QString> texteDuCodeDeReponse(QByteArrayView reponse);
