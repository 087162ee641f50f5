// An untagged IMAP STATUS answer, without its "* ", as the dialogue puts it together from its
// lines and literals.

#include "Exiger.h"
#include "check/ReponseStatutImap.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    const QByteArrayView reponse(reinterpret_cast<const char *>(donnees), qsizetype(taille));
    if (const auto statut = statutDeLaBoite(reponse))
        exiger(statut->nonLus >= 0, "un nombre de messages non lus n'est jamais négatif");
    return 0;
}
