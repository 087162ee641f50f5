#pragma once

#include <QString>

// Pieces of scripted IMAP servers for the immediate mode's connection (see ServeurPop3Scripte).
namespace ScriptsImmediats {

// The command that reads the count; inline, so that constants built from it elsewhere find it made.
inline const QString Statut = QStringLiteral("STATUS INBOX (MESSAGES UNSEEN UIDNEXT UIDVALIDITY)");

// Greeting, LOGIN of this user and password, and CAPABILITY answered with these capabilities.
QString ouverture(const QString &utilisateur, const QString &passe, const QString &capacites);
// The count read under tag `etiquette` (3 messages, `nonLus` of them unread, UIDNEXT `suivant`
// under UIDVALIDITY 7), then the next IDLE accepted.
QString lecture(int etiquette, int nonLus, int suivant);

}
