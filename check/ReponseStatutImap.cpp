#include "check/ReponseStatutImap.h"

#include "check/ReponseStat.h"

#include <QByteArray>
#include <QList>

namespace {

// The mailbox name at the start of `texte`, and what follows it.
std::optional<std::pair<QByteArray, QByteArrayView>> nomDeBoite(QByteArrayView texte)
{
    if (texte.startsWith('"')) {
        QByteArray nom;
        for (qsizetype i = 1; i < texte.size(); ++i) {
            if (texte[i] == '\\' && i + 1 < texte.size())
                nom += texte[++i];
            else if (texte[i] == '"')
                return std::pair{nom, texte.sliced(i + 1)};
            else
                nom += texte[i];
        }
        return std::nullopt;
    }
    const qsizetype blanc = texte.indexOf(' ');
    if (blanc < 0)
        return std::nullopt;
    return std::pair{texte.first(blanc).toByteArray(), texte.sliced(blanc)};
}

}

std::optional<StatutBoite> statutDeLaBoite(QByteArrayView reponse)
{
    const QByteArrayView debut("STATUS ");
    if (reponse.first(qMin(reponse.size(), debut.size())).toByteArray().toUpper() != debut)
        return std::nullopt;
    const auto boite = nomDeBoite(reponse.sliced(debut.size()));
    if (!boite || boite->first.toUpper() != "INBOX")
        return std::nullopt;
    QByteArrayView reste = boite->second.trimmed();
    if (!reste.startsWith('(') || !reste.endsWith(')'))
        return std::nullopt;
    const QList<QByteArray> elements = reste.sliced(1, reste.size() - 2).toByteArray().simplified().split(' ');
    // The item's value as it is written; empty, which no number reads, when the item is missing.
    const auto valeur = [&elements](const QByteArray &nom) -> QByteArrayView {
        for (qsizetype i = 0; i + 1 < elements.size(); i += 2) {
            if (elements[i].toUpper() == nom)
                return elements[i + 1];
        }
        return {};
    };
    const auto nonLus = nombreDecimal(valeur("UNSEEN"));
    if (!nonLus)
        return std::nullopt;
    const auto validite = nombreDecimalNonSigne(valeur("UIDVALIDITY"));
    const auto suivant = nombreDecimalNonSigne(valeur("UIDNEXT"));
    StatutBoite statut{*nonLus, {}, nombreDecimal(valeur("MESSAGES"))};
    if (validite && suivant)
        statut.validiteEtSuivant = std::pair{*validite, *suivant};
    return statut;
}
