// nouveaux.json as anyone may have edited it. Whatever it holds, a check gets a count of new
// messages from 0 to what the mailbox holds (or, by UIDNEXT, from 0 up); and what a check writes
// reads back the same: the same check again, from the same memory or from the file alone, finds
// nothing new. The check replays, for each mailbox the file names, what the file says of it.

#include "DossierEssai.h"
#include "Exiger.h"
#include "check/SuiviNouveaux.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdint>

namespace {

EtatBoite etatDe(const QJsonObject &boite)
{
    EtatBoite etat;
    if (boite.contains(QStringLiteral("identifiants"))) {
        QSet<QByteArray> identifiants;
        for (const QJsonValue &identifiant : boite.value(QStringLiteral("identifiants")).toArray())
            identifiants.insert(identifiant.toString().toUtf8());
        for (const QJsonValue &identifiant : boite.value(QStringLiteral("identifiants_base64")).toArray())
            identifiants.insert(QByteArray::fromBase64(identifiant.toString().toLatin1()));
        etat.identifiants = identifiants;
    }
    if (boite.contains(QStringLiteral("uidnext")))
        etat.uid.emplace(quint32(boite.value(QStringLiteral("uidvalidity")).toInteger()),
                         quint32(boite.value(QStringLiteral("uidnext")).toInteger()));
    return etat;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    const QByteArray octets(reinterpret_cast<const char *>(donnees), qsizetype(taille));
    const QString chemin = DossierEssai::ecrire(QStringLiteral("nouveaux.json"), octets);
    const QJsonObject boites = QJsonDocument::fromJson(octets).object();
    QStringList cles = boites.keys().mid(0, 4);
    cles.append(SuiviNouveaux::cle(QStringLiteral("POP3"), QStringLiteral("pop.exemple"), 110, QStringLiteral("moi")));

    SuiviNouveaux suivi(chemin);
    for (const QString &cle : cles) {
        const QJsonObject boite = boites.value(cle).toObject();
        const qint32 nombre = qBound(0, boite.value(QStringLiteral("nombre")).toInt(), 1000000);
        const EtatBoite etat = etatDe(boite);

        const qint32 nouveaux = suivi.nouveaux(cle, nombre, etat);
        exiger(nouveaux >= 0, "un nombre de nouveaux messages n'est jamais négatif");
        if (!etat.uid)
            exiger(nouveaux <= qMax(nombre, qint32(etat.identifiants ? etat.identifiants->size() : 0)),
                   "pas plus de nouveaux messages que la boîte n'en a");
        exiger(suivi.nouveaux(cle, nombre, etat) == 0, "la même vérification ne trouve rien de nouveau");
        suivi.enregistrer();
        exiger(SuiviNouveaux(chemin).nouveaux(cle, nombre, etat) == 0,
               "la même vérification, relue du fichier, ne trouve rien de nouveau");
    }
    return 0;
}
