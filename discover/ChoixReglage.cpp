#include "discover/ChoixReglage.h"

#include <algorithm>

std::optional<ReglageTrouve> choisirReglage(const QList<ReglageTrouve> &offres)
{
    using Protocole = ConnexionCompte::Protocole;
    using Securite = ConnexionCompte::Securite;
    const auto rang = [](const ReglageTrouve &offre) {
        return std::pair(offre.protocole == Protocole::Imap ? 0 : 1, offre.securite == Securite::Ssl ? 0 : 1);
    };
    std::optional<ReglageTrouve> choisi;
    for (const ReglageTrouve &offre : offres) {
        if (offre.securite == Securite::Aucune)
            continue;
        if (!choisi || rang(offre) < rang(*choisi))
            choisi = offre;
    }
    return choisi;
}
