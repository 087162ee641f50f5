#include "plateforme/ActionProgramme.h"

#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<ActionProgramme, const char *>, 3> Mots{{
    {ActionProgramme::Verifier, "verifier"},
    {ActionProgramme::Options, "options"},
    {ActionProgramme::Quitter, "quitter"},
}};

}

QByteArray MotAction(ActionProgramme action)
{
    for (const auto &[candidate, mot] : Mots) {
        if (candidate == action)
            return mot;
    }
    return {};
}

std::optional<ActionProgramme> ActionDuMot(QByteArrayView mot)
{
    for (const auto &[action, texte] : Mots) {
        if (mot == texte)
            return action;
    }
    return std::nullopt;
}
