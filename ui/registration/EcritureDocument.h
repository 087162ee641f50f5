#pragma once

#include <QString>

// Writes a registration document as Windows-1252 bytes, replacing the previous file of that
// name only. The previous file is removed first, so that a failed write never leaves an old
// document to be shown in its place. False when a character has no Windows-1252 byte or the
// file could not be written.
bool EcrireDocument(const QString &chemin, const QString &texte);
