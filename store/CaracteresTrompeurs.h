#pragma once

#include <QString>

// Characters that could make a text from elsewhere (a certificate's name, a server's answer) look
// like more lines than it is, drive a terminal, or show what follows in another order: control
// characters (line breaks among them), the line and paragraph separators, and the bidirectional
// formatting characters.
namespace CaracteresTrompeurs {

bool contient(const QString &texte);
// The text with each such character shown as \uXXXX, so that it reads as one plain line.
QString montrer(const QString &texte);

}
