#include "check/SuiviNouveaux.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSaveFile>
#include <algorithm>
#include <limits>

namespace {

const QString Nombre = QStringLiteral("nombre");
const QString Identifiants = QStringLiteral("identifiants");
const QString Validite = QStringLiteral("uidvalidity");
const QString Suivant = QStringLiteral("uidnext");

qint32 nouveauxParIdentifiants(const QJsonArray &avant, const QSet<QByteArray> &maintenant)
{
    QSet<QByteArray> connus;
    for (const QJsonValue &identifiant : avant)
        connus.insert(identifiant.toString().toUtf8());
    qint32 nouveaux = 0;
    for (const QByteArray &identifiant : maintenant)
        nouveaux += connus.contains(identifiant) ? 0 : 1;
    return nouveaux;
}

// How much a number grew since the file's value. A value that no check writes (a file edited by
// hand or damaged) is bounded first: the difference can then neither overflow nor go below 0 or
// beyond the number itself.
qint32 croissance(qint64 maintenant, const QJsonValue &avant)
{
    const qint64 ancien = std::clamp<qint64>(avant.toInteger(), 0, std::numeric_limits<quint32>::max());
    return qint32(std::clamp<qint64>(maintenant - ancien, 0, std::numeric_limits<qint32>::max()));
}

// Told by the ids when both checks have them, by UIDNEXT under the same UIDVALIDITY, or else by
// how much the count grew.
qint32 nouveauxDepuis(const QJsonObject &avant, qint32 nombre, const EtatBoite &etat)
{
    if (etat.identifiants && avant.contains(Identifiants))
        return nouveauxParIdentifiants(avant.value(Identifiants).toArray(), *etat.identifiants);
    if (etat.uid && avant.contains(Suivant)) {
        // Another UIDVALIDITY numbers the mailbox anew: that check only records.
        if (avant.value(Validite).toInteger() != etat.uid->first)
            return 0;
        return croissance(etat.uid->second, avant.value(Suivant));
    }
    return croissance(nombre, avant.value(Nombre));
}

}

SuiviNouveaux::SuiviNouveaux(const QString &chemin)
    : m_chemin(chemin)
{
}

QString SuiviNouveaux::cle(const QString &protocole, const QString &serveur, quint16 port, const QString &utilisateur)
{
    return protocole + QLatin1Char(' ') + serveur.toLower() + QLatin1Char(':') + QString::number(port)
           + QLatin1Char(' ') + utilisateur;
}

qint32 SuiviNouveaux::nouveaux(const QString &cle, qint32 nombre, const EtatBoite &etat)
{
    charger();
    const QJsonObject avant = m_boites.value(cle).toObject();
    const qint32 nouveaux = avant.isEmpty() ? 0 : nouveauxDepuis(avant, nombre, etat);

    QJsonObject apres{{Nombre, nombre}};
    if (etat.identifiants) {
        QJsonArray liste;
        for (const QByteArray &identifiant : *etat.identifiants)
            liste.append(QString::fromUtf8(identifiant));
        apres.insert(Identifiants, liste);
    }
    if (etat.uid) {
        apres.insert(Validite, etat.uid->first);
        apres.insert(Suivant, etat.uid->second);
    }
    m_boites.insert(cle, apres);
    ecrire();
    return nouveaux;
}

void SuiviNouveaux::charger()
{
    if (m_charge)
        return;
    m_charge = true;
    QFile fichier(m_chemin);
    if (fichier.open(QIODevice::ReadOnly))
        m_boites = QJsonDocument::fromJson(fichier.readAll()).object();
}

// Written whole and at once, readable by its owner only: it names servers and users.
void SuiviNouveaux::ecrire() const
{
    QDir().mkpath(QFileInfo(m_chemin).absolutePath());
    QSaveFile fichier(m_chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        return;
    fichier.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    fichier.write(QJsonDocument(m_boites).toJson(QJsonDocument::Compact));
    fichier.commit();
}
