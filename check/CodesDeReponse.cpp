#include "check/CodesDeReponse.h"

#include <QByteArray>

std::optional<QString> texteDuCodeDeReponse(QByteArrayView reponse)
{
    // POP3's codes, then IMAP's for the same causes.
    static const std::pair<const char *, const char *> Codes[] = {
        {"[IN-USE]", " [ERREUR: boîte aux lettres déjà ouverte par un autre programme]"},
        {"[LOGIN-DELAY]", " [ERREUR: connexions trop rapprochées, réessayez plus tard]"},
        {"[SYS/TEMP]", " [ERREUR: serveur momentanément indisponible]"},
        {"[SYS/PERM]", " [ERREUR: serveur indisponible]"},
        {"[INUSE]", " [ERREUR: boîte aux lettres déjà ouverte par un autre programme]"},
        {"[UNAVAILABLE]", " [ERREUR: serveur momentanément indisponible]"},
    };
    const QByteArray debut = reponse.toByteArray().toUpper();
    for (const auto &[code, texte] : Codes) {
        if (debut.startsWith(code))
            return QString::fromUtf8(texte);
    }
    return std::nullopt;
}
