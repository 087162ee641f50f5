// A whole POP3 dialogue against a server that says anything: greeting, STLS, USER, PASS, STAT and
// UIDL replies, cut into lines by the real connection.

#include "CompteEssai.h"
#include "DialogueRejoue.h"
#include "Exiger.h"
#include "check/DialoguePop3.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    const CompteEssai essai =
        compteEssai(QByteArray(reinterpret_cast<const char *>(donnees), qsizetype(taille)), QString());
    DialoguePop3 dialogue;
    dialogue.setNouveauxDemandes(essai.nouveauxDemandes);
    rejouer(dialogue, essai.compte, essai.reponses);

    exiger(dialogue.EtatSession() == 4, "le dialogue est fini");
    exiger(!dialogue.TexteResultat().isEmpty(), "un dialogue fini a un texte de résultat");
    exiger(dialogue.nombreMessages() >= 0, "un nombre de messages n'est jamais négatif");
    if (const auto &identifiants = dialogue.etatBoite().identifiants) {
        exiger(essai.nouveauxDemandes && dialogue.compteLu(), "des identifiants viennent après le compte");
        exiger(identifiants->size() <= DialoguePop3::NombreMaximalIdentifiants, "liste d'identifiants bornée");
        for (const QByteArray &identifiant : *identifiants)
            exiger(identifiant.size() <= DialoguePop3::LongueurMaximaleIdentifiant, "identifiant borné");
    }
    return 0;
}
