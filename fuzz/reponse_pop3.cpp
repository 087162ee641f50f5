// A POP3 reply line as a server sends it: the STAT count and the response code of a refusal.

#include "Exiger.h"
#include "check/CodesDeReponse.h"
#include "check/ReponseStat.h"

#include <QByteArray>
#include <cstdint>

namespace {

bool chiffresSeulement(QByteArrayView texte)
{
    return !texte.isEmpty() && std::all_of(texte.begin(), texte.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    const QByteArrayView ligne(reinterpret_cast<const char *>(donnees), qsizetype(taille));

    if (const auto nombre = nombreDeMessagesStat(ligne))
        exiger(*nombre >= 0, "un nombre de messages n'est jamais négatif");

    // A count is the digits read back, and nothing else is a count.
    const auto nombre = nombreDecimal(ligne);
    exiger(!nombre || chiffresSeulement(ligne), "un nombre n'est fait que de chiffres");
    if (nombre) {
        bool lu = false;
        exiger(ligne.toByteArray().toLongLong(&lu) == *nombre && lu, "le nombre est celui des chiffres");
    }

    if (const auto texte = texteDuCodeDeReponse(ligne))
        exiger(texte->startsWith(QStringLiteral(" [ERREUR: ")), "un code connu donne un texte d'erreur");
    return 0;
}
