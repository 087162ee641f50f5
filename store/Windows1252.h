#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The 8-bit text of the account file and the registration documents.
namespace Windows1252 {

// True when every character has a Windows-1252 byte.
bool peutEncoder(const QString &texte);
// The bytes, or nothing when a character has no Windows-1252 byte (never a silent "?").
std::optional<QByteArray> encoder(const QString &texte);
QString decoder(const QByteArray &octets);

}
