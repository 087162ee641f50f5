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
const QString IdentifiantsEnBase64 = QStringLiteral("identifiants_base64");
const QString Validite = QStringLiteral("uidvalidity");
const QString Suivant = QStringLiteral("uidnext");

// An id that is UTF-8 text is written as that text, as the file always held it; any other one
// is written in Base64 in a list of its own, so that each id reads back as the very same bytes.
void ecrireIdentifiants(QJsonObject &boite, const QSet<QByteArray> &identifiants)
{
    QJsonArray textes;
    QJsonArray enBase64;
    for (const QByteArray &identifiant : identifiants) {
        const QString texte = QString::fromUtf8(identifiant);
        if (texte.toUtf8() == identifiant)
            textes.append(texte);
        else
            enBase64.append(QString::fromLatin1(identifiant.toBase64()));
    }
    boite.insert(Identifiants, textes);
    if (!enBase64.isEmpty())
        boite.insert(IdentifiantsEnBase64, enBase64);
}

QSet<QByteArray> identifiantsConnus(const QJsonObject &boite)
{
    QSet<QByteArray> connus;
    const QJsonArray textes = boite.value(Identifiants).toArray();
    for (const QJsonValue &identifiant : textes)
        connus.insert(identifiant.toString().toUtf8());
    const QJsonArray enBase64 = boite.value(IdentifiantsEnBase64).toArray();
    for (const QJsonValue &identifiant : enBase64)
        connus.insert(QByteArray::fromBase64(identifiant.toString().toLatin1()));
    return connus;
}

qint32 nouveauxParIdentifiants(const QSet<QByteArray> &connus, const QSet<QByteArray> &maintenant)
{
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
        return nouveauxParIdentifiants(identifiantsConnus(avant), *etat.identifiants);
    if (etat.uid && avant.contains(Suivant)) {
        // Another UIDVALIDITY numbers the mailbox anew: that check only records.
        if (avant.value(Validite).toInteger() != qint64(etat.uid->first))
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

SuiviNouveaux::~SuiviNouveaux()
{
    enregistrer();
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
    if (etat.identifiants)
        ecrireIdentifiants(apres, *etat.identifiants);
    if (etat.uid) {
        apres.insert(Validite, qint64(etat.uid->first));
        apres.insert(Suivant, qint64(etat.uid->second));
    }
    if (apres != avant) {
        m_boites.insert(cle, apres);
        m_modifie = true;
    }
    return nouveaux;
}

void SuiviNouveaux::garderSeulement(const QSet<QString> &cles)
{
    charger();
    const QStringList connues = m_boites.keys();
    for (const QString &cle : connues) {
        if (!cles.contains(cle)) {
            m_boites.remove(cle);
            m_modifie = true;
        }
    }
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
void SuiviNouveaux::enregistrer()
{
    if (!m_modifie)
        return;
    QDir().mkpath(QFileInfo(m_chemin).absolutePath());
    QSaveFile fichier(m_chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        return;
    fichier.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    fichier.write(QJsonDocument(m_boites).toJson(QJsonDocument::Compact));
    if (fichier.commit())
        m_modifie = false;
}
