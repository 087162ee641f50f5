#include "tests/support/FauxTrousseau.h"

#include <QTimer>

void FauxTrousseau::lire(const QString &cle, QObject *contexte, Suite suite)
{
    poser(QStringLiteral("lire ") + cle, contexte, [this, cle] {
        return entrees.contains(cle) ? Reponse{Etat::Reussi, entrees.value(cle), QString()}
                                     : Reponse{Etat::Absent, QString(), QString()};
    }, std::move(suite));
}

void FauxTrousseau::ecrire(const QString &cle, const QString &secret, QObject *contexte, Suite suite)
{
    poser(QStringLiteral("ecrire ") + cle, contexte, [this, cle, secret] {
        if (ecrituresRefusees.contains(cle))
            return Reponse{Etat::Inaccessible, QString(), QStringLiteral("écriture refusée")};
        entrees.insert(cle, secret);
        return Reponse{Etat::Reussi, QString(), QString()};
    }, std::move(suite));
}

void FauxTrousseau::effacer(const QString &cle, QObject *contexte, Suite suite)
{
    poser(QStringLiteral("effacer ") + cle, contexte, [this, cle] {
        return entrees.remove(cle) > 0 ? Reponse{Etat::Reussi, QString(), QString()}
                                       : Reponse{Etat::Absent, QString(), QString()};
    }, std::move(suite));
}

bool FauxTrousseau::repondre()
{
    if (m_attentes.isEmpty())
        return false;
    executer(m_attentes.takeFirst());
    return true;
}

void FauxTrousseau::poser(const QString &entree, QObject *contexte, std::function<Reponse()> operation,
                          Suite suite)
{
    journal.append(entree);
    Attente attente{contexte, std::move(operation), std::move(suite)};
    if (reponsesDifferees || muet) {
        if (!muet)
            m_attentes.append(attente);
        return;
    }
    QTimer::singleShot(0, contexte, [this, attente] { executer(attente); });
}

void FauxTrousseau::executer(const Attente &attente)
{
    if (panne.isEmpty() && reussitesAvantPanne == 0)
        panne = QStringLiteral("le trousseau a disparu");
    Reponse reponse;
    if (!panne.isEmpty()) {
        reponse = {Etat::Inaccessible, QString(), panne};
    } else {
        reponse = attente.operation();
        if (reponse.etat != Etat::Inaccessible && reussitesAvantPanne > 0)
            --reussitesAvantPanne;
    }
    if (attente.contexte)
        attente.suite(reponse);
}
