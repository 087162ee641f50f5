// A whole IMAP dialogue against a server that says anything: greeting, STARTTLS, the go-ahead of
// a literal, tagged and untagged responses with literals of their own, STATUS.

#include "CompteEssai.h"
#include "DialogueRejoue.h"
#include "Exiger.h"
#include "check/DialogueImap.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    const CompteEssai essai = compteEssai(QByteArray(reinterpret_cast<const char *>(donnees), qsizetype(taille)),
                                          QStringLiteral("IMAP"));
    DialogueImap dialogue;
    dialogue.setNouveauxDemandes(essai.nouveauxDemandes);
    rejouer(dialogue, essai.compte, essai.reponses);

    exiger(!dialogue.TexteResultat().isEmpty(), "un dialogue fini a un texte de résultat");
    exiger(dialogue.nombreMessages() >= 0, "un nombre de messages n'est jamais négatif");
    exiger(!dialogue.etatBoite().uid || dialogue.compteLu(), "UIDNEXT vient avec le compte");
    return 0;
}
