#pragma once

#include <QString>
#include <QtGlobal>

// Text that came from a stranger (a server's certificate, a message's header) made safe to show on
// one line: the characters that could make it look like more lines, or show what follows it in
// another order, are shown as \uXXXX. These are the control characters (line breaks among them),
// the line and paragraph separators, and the bidirectional formatting characters.
namespace TexteAffichable {

// Whether the text holds one of those characters.
bool contientTrompeur(const QString &texte);

QString neutralise(const QString &texte);

// The same, at most `maximum` user-perceived characters (an escape counts as the characters it is
// shown with); a longer text is cut between two of them and ends with « … ».
QString ligne(const QString &texte, qsizetype maximum);

}
