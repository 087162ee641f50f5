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
    if (texte.startsWith('{')) {
        const qsizetype fin = texte.indexOf("}\r\n");
        if (fin < 0)
            return std::nullopt;
        bool lu = false;
        const qsizetype taille = texte.sliced(1, fin - 1).toLongLong(&lu);
        const qsizetype debut = fin + 3;
        // Compared with what is left, so that no announced size can overflow the sum.
        if (!lu || taille < 0 || taille > texte.size() - debut)
            return std::nullopt;
        return std::pair{texte.sliced(debut, taille).toByteArray(), texte.sliced(debut + taille)};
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
    const auto valeur = [&elements](const QByteArray &nom) -> std::optional<qint32> {
        for (qsizetype i = 0; i + 1 < elements.size(); i += 2) {
            if (elements[i].toUpper() == nom)
                return nombreDecimal(elements[i + 1]);
        }
        return std::nullopt;
    };
    const auto nonLus = valeur("UNSEEN");
    if (!nonLus)
        return std::nullopt;
    const auto validite = valeur("UIDVALIDITY");
    const auto suivant = valeur("UIDNEXT");
    StatutBoite statut{*nonLus, {}};
    if (validite && suivant)
        statut.validiteEtSuivant = std::pair{*validite, *suivant};
    return statut;
}
