#include "discover/Fournisseurs.h"

#include "discover/NomHote.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>

namespace {

// Stops the reading of a file at its first fault.
struct Defaut
{
    QString raison;
};

QString texteRequis(const QJsonObject &objet, const QString &cle, const QString &ou)
{
    const QJsonValue valeur = objet.value(cle);
    if (!valeur.isString() || valeur.toString().trimmed().isEmpty())
        throw Defaut{ou + QStringLiteral(" : « ") + cle + QStringLiteral(" » doit être un texte non vide")};
    return valeur.toString().trimmed();
}

// A list of host names, in lower case; absent reads as empty when allowed.
QStringList nomsRequis(const QJsonObject &objet, const QString &cle, const QString &ou, bool facultatif)
{
    const QJsonValue valeur = objet.value(cle);
    if (valeur.isUndefined() && facultatif)
        return {};
    const QString faute = ou + QStringLiteral(" : « ") + cle + QStringLiteral(" » doit être une liste de noms de domaine");
    if (!valeur.isArray())
        throw Defaut{faute};
    QStringList noms;
    for (const QJsonValue &element : valeur.toArray()) {
        const QString nom = element.toString().toLower();
        if (!nomHotePlausible(nom))
            throw Defaut{faute};
        noms.append(nom);
    }
    return noms;
}

// Only the two placeholders, around any fixed text.
bool modeleUtilisateurValide(QString modele)
{
    modele.remove(QStringLiteral("%EMAILADDRESS%")).remove(QStringLiteral("%EMAILLOCALPART%"));
    return !modele.contains(QLatin1Char('%'));
}

std::optional<ServeurFournisseur> lireServeur(const QJsonObject &entree, const QString &cle, const QString &ou)
{
    const QJsonValue valeur = entree.value(cle);
    if (valeur.isUndefined())
        return std::nullopt;
    const QString lieu = ou + QStringLiteral(", « ") + cle + QStringLiteral(" »");
    if (!valeur.isObject())
        throw Defaut{lieu + QStringLiteral(" doit être un objet")};
    const QJsonObject objet = valeur.toObject();
    ServeurFournisseur serveur;
    serveur.serveur = texteRequis(objet, QStringLiteral("serveur"), lieu).toLower();
    if (!nomHotePlausible(serveur.serveur))
        throw Defaut{lieu + QStringLiteral(" : le serveur <") + serveur.serveur + QStringLiteral("> n'est pas un nom d'hôte")};
    const double port = objet.value(QStringLiteral("port")).toDouble(-1);
    if (port < 1 || port > 65535 || port != int(port))
        throw Defaut{lieu + QStringLiteral(" : le port doit être un nombre entier de 1 à 65535")};
    serveur.port = quint16(port);
    const QString securite = texteRequis(objet, QStringLiteral("securite"), lieu);
    if (securite == QLatin1String("SSL"))
        serveur.securite = ConnexionCompte::Securite::Ssl;
    else if (securite == QLatin1String("STARTTLS"))
        serveur.securite = ConnexionCompte::Securite::StartTls;
    else
        throw Defaut{lieu + QStringLiteral(" : la sécurité doit être SSL ou STARTTLS")};
    serveur.utilisateur = texteRequis(objet, QStringLiteral("utilisateur"), lieu);
    if (!modeleUtilisateurValide(serveur.utilisateur))
        throw Defaut{lieu + QStringLiteral(" : l'utilisateur ne connaît que %EMAILADDRESS% et %EMAILLOCALPART%")};
    return serveur;
}

Fournisseur lireEntree(const QJsonValue &valeur, qsizetype rang)
{
    QString ou = QStringLiteral("entrée %1").arg(rang + 1);
    if (!valeur.isObject())
        throw Defaut{ou + QStringLiteral(" : doit être un objet")};
    const QJsonObject entree = valeur.toObject();
    Fournisseur fournisseur;
    fournisseur.id = texteRequis(entree, QStringLiteral("id"), ou);
    ou = QStringLiteral("entrée « ") + fournisseur.id + QStringLiteral(" »");
    fournisseur.nom = texteRequis(entree, QStringLiteral("nom"), ou);
    const QJsonValue source = entree.value(QStringLiteral("source"));
    if (!source.isUndefined() && !source.isString())
        throw Defaut{ou + QStringLiteral(" : « source » doit être un texte")};
    fournisseur.source = source.toString();
    fournisseur.domaines = nomsRequis(entree, QStringLiteral("domaines"), ou, false);
    fournisseur.mx = nomsRequis(entree, QStringLiteral("mx"), ou, true);
    const QJsonValue oauth2 = entree.value(QStringLiteral("oauth2_seulement"));
    if (!oauth2.isUndefined() && !oauth2.isBool())
        throw Defaut{ou + QStringLiteral(" : « oauth2_seulement » doit valoir true ou false")};
    fournisseur.oauth2Seulement = oauth2.toBool();
    fournisseur.imap = lireServeur(entree, QStringLiteral("imap"), ou);
    fournisseur.pop3 = lireServeur(entree, QStringLiteral("pop3"), ou);
    if (!fournisseur.imap && !fournisseur.pop3)
        throw Defaut{ou + QStringLiteral(" : il faut un serveur « imap » ou « pop3 »")};
    return fournisseur;
}

// The entries of a file; nothing when it is missing and may be, or when it is ignored.
std::optional<QList<Fournisseur>> lireFichier(const QString &chemin, bool requis)
{
    QFile fichier(chemin);
    if (!fichier.exists() && !requis)
        return std::nullopt;
    QString erreur;
    std::optional<QList<Fournisseur>> entrees;
    if (!fichier.open(QIODevice::ReadOnly))
        erreur = fichier.exists() ? QStringLiteral("lecture impossible") : QStringLiteral("fichier introuvable");
    else
        entrees = Fournisseurs::lire(fichier.readAll(), erreur);
    if (!entrees)
        qWarning().noquote() << QStringLiteral("vigipost : le fichier des fournisseurs <") + chemin
                                    + QStringLiteral("> est ignoré (") + erreur + QStringLiteral(").");
    return entrees;
}

}

Fournisseurs::Fournisseurs(QList<Fournisseur> liste)
    : m_liste(std::move(liste))
{
}

std::optional<QList<Fournisseur>> Fournisseurs::lire(const QByteArray &texte, QString &erreur)
{
    QJsonParseError analyse;
    const QJsonDocument document = QJsonDocument::fromJson(texte, &analyse);
    if (analyse.error != QJsonParseError::NoError) {
        erreur = QStringLiteral("JSON incorrect à l'octet %1 : %2").arg(analyse.offset).arg(analyse.errorString());
        return std::nullopt;
    }
    const QJsonValue racine = document.object().value(QStringLiteral("fournisseurs"));
    if (!document.isObject() || !racine.isArray()) {
        erreur = QStringLiteral("il faut un objet {\"fournisseurs\": [ ... ]}");
        return std::nullopt;
    }
    QList<Fournisseur> entrees;
    QSet<QString> ids;
    try {
        const QJsonArray liste = racine.toArray();
        for (qsizetype rang = 0; rang < liste.size(); ++rang) {
            const Fournisseur fournisseur = lireEntree(liste.at(rang), rang);
            if (ids.contains(fournisseur.id))
                throw Defaut{QStringLiteral("l'id « ") + fournisseur.id + QStringLiteral(" » est déjà pris")};
            ids.insert(fournisseur.id);
            entrees.append(fournisseur);
        }
    } catch (const Defaut &defaut) {
        erreur = defaut.raison;
        return std::nullopt;
    }
    erreur.clear();
    return entrees;
}

Fournisseurs Fournisseurs::charger(const QString &fichierLivre, const QString &fichierUtilisateur)
{
    QList<Fournisseur> livres = lireFichier(fichierLivre, true).value_or(QList<Fournisseur>());
    if (QFileInfo(fichierUtilisateur) == QFileInfo(fichierLivre))
        return Fournisseurs(livres);
    QList<Fournisseur> liste = lireFichier(fichierUtilisateur, false).value_or(QList<Fournisseur>());
    QSet<QString> remplaces;
    for (const Fournisseur &fournisseur : std::as_const(liste))
        remplaces.insert(fournisseur.id);
    for (const Fournisseur &fournisseur : std::as_const(livres)) {
        if (!remplaces.contains(fournisseur.id))
            liste.append(fournisseur);
    }
    return Fournisseurs(liste);
}

std::optional<Fournisseur> Fournisseurs::pourDomaine(const QString &domaine) const
{
    const auto trouve = std::find_if(m_liste.cbegin(), m_liste.cend(), [&domaine](const Fournisseur &fournisseur) {
        return fournisseur.domaines.contains(domaine);
    });
    if (trouve == m_liste.cend())
        return std::nullopt;
    return *trouve;
}
