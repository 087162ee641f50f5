#include "discover/Fournisseurs.h"

#include "discover/NomHote.h"
#include "discover/ReglageTrouve.h"
#include "plateforme/DossiersProgramme.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>

namespace {

// Each reader below gives nothing at the first fault of the file, which it tells in `erreur`.

std::optional<QString> texteRequis(const QJsonObject &objet, const QString &cle, const QString &ou, QString &erreur)
{
    const QJsonValue valeur = objet.value(cle);
    if (!valeur.isString() || valeur.toString().trimmed().isEmpty()) {
        erreur = ou + QStringLiteral(" : « ") + cle + QStringLiteral(" » doit être un texte non vide");
        return std::nullopt;
    }
    return valeur.toString().trimmed();
}

// A list of host names, in lower case; absent reads as empty when allowed.
std::optional<QStringList> nomsRequis(const QJsonObject &objet, const QString &cle, const QString &ou, bool facultatif,
                                      QString &erreur)
{
    const QJsonValue valeur = objet.value(cle);
    if (valeur.isUndefined() && facultatif)
        return QStringList();
    QStringList noms;
    const QJsonArray liste = valeur.toArray();
    for (const QJsonValue &element : liste)
        noms.append(element.toString().toLower());
    if (!valeur.isArray() || !std::all_of(noms.cbegin(), noms.cend(), nomHotePlausible)) {
        erreur = ou + QStringLiteral(" : « ") + cle + QStringLiteral(" » doit être une liste de noms de domaine");
        return std::nullopt;
    }
    return noms;
}

// Only the two placeholders, around any fixed text.
bool modeleUtilisateurValide(QString modele)
{
    modele.remove(QStringLiteral("%EMAILADDRESS%")).remove(QStringLiteral("%EMAILLOCALPART%"));
    return !modele.contains(QLatin1Char('%'));
}

// A server of the entry; true with nothing in `serveur` when the entry has none under this key.
bool lireServeur(const QJsonObject &entree, const QString &cle, const QString &ou,
                 std::optional<ServeurFournisseur> &serveur, QString &erreur)
{
    const QJsonValue valeur = entree.value(cle);
    if (valeur.isUndefined())
        return true;
    const QString lieu = ou + QStringLiteral(", « ") + cle + QStringLiteral(" »");
    const auto refuser = [&](const QString &raison) {
        erreur = lieu + raison;
        return false;
    };
    if (!valeur.isObject())
        return refuser(QStringLiteral(" doit être un objet"));
    const QJsonObject objet = valeur.toObject();
    const auto hote = texteRequis(objet, QStringLiteral("serveur"), lieu, erreur);
    if (!hote)
        return false;
    if (!nomHotePlausible(*hote))
        return refuser(QStringLiteral(" : le serveur <") + *hote + QStringLiteral("> n'est pas un nom d'hôte"));
    const double port = objet.value(QStringLiteral("port")).toDouble(-1);
    if (port < 1 || port > 65535 || port != int(port))
        return refuser(QStringLiteral(" : le port doit être un nombre entier de 1 à 65535"));
    const auto securite = texteRequis(objet, QStringLiteral("securite"), lieu, erreur);
    if (!securite)
        return false;
    if (*securite != QLatin1String("SSL") && *securite != QLatin1String("STARTTLS"))
        return refuser(QStringLiteral(" : la sécurité doit être SSL ou STARTTLS"));
    const auto utilisateur = texteRequis(objet, QStringLiteral("utilisateur"), lieu, erreur);
    if (!utilisateur)
        return false;
    if (!modeleUtilisateurValide(*utilisateur))
        return refuser(QStringLiteral(" : l'utilisateur ne connaît que %EMAILADDRESS% et %EMAILLOCALPART%"));
    serveur = ServeurFournisseur{hote->toLower(), quint16(port),
                                 *securite == QLatin1String("SSL") ? ConnexionCompte::Securite::Ssl
                                                                   : ConnexionCompte::Securite::StartTls,
                                 *utilisateur};
    return true;
}

// The entry's authorization settings, when it has some, with the servers that may receive its
// tokens. Settings that would send secrets in clear off this machine are dropped with a message,
// and the entry stays.
bool lireOAuth2(const QJsonObject &entree, const QString &ou, Fournisseur &fournisseur, QString &erreur)
{
    const auto hotes = nomsRequis(entree, QStringLiteral("hotes_autorises"), ou, true, erreur);
    if (!hotes)
        return false;
    const QJsonValue valeur = entree.value(QStringLiteral("oauth2"));
    if (valeur.isUndefined())
        return true;
    const LectureOAuth2 lecture = ParametresOAuth2::lire(valeur, fournisseur.id);
    if (!lecture.erreur.isEmpty()) {
        erreur = ou + QStringLiteral(" : ") + lecture.erreur;
        return false;
    }
    if (!lecture.refus.isEmpty())
        qWarning().noquote() << QStringLiteral("vigipost : fournisseurs, ") + ou
                                    + QStringLiteral(" : la connexion par autorisation est ignorée (") + lecture.refus
                                    + QStringLiteral(").");
    fournisseur.oauth2 = lecture.parametres;
    if (!fournisseur.oauth2)
        return true;
    fournisseur.oauth2->fournisseur = fournisseur.nom;
    fournisseur.oauth2->hotes = *hotes;
    // Without a list, the servers the entry names for its users, and no other.
    for (const auto &serveur : {fournisseur.imap, fournisseur.pop3}) {
        if (hotes->isEmpty() && serveur)
            fournisseur.oauth2->hotes.append(serveur->serveur);
    }
    return true;
}

std::optional<Fournisseur> lireEntree(const QJsonValue &valeur, qsizetype rang, QString &erreur)
{
    QString ou = QStringLiteral("entrée %1").arg(rang + 1);
    if (!valeur.isObject()) {
        erreur = ou + QStringLiteral(" : doit être un objet");
        return std::nullopt;
    }
    const QJsonObject entree = valeur.toObject();
    Fournisseur fournisseur;
    const auto id = texteRequis(entree, QStringLiteral("id"), ou, erreur);
    if (!id)
        return std::nullopt;
    fournisseur.id = *id;
    ou = QStringLiteral("entrée « ") + fournisseur.id + QStringLiteral(" »");
    const auto nom = texteRequis(entree, QStringLiteral("nom"), ou, erreur);
    const auto domaines = nom ? nomsRequis(entree, QStringLiteral("domaines"), ou, false, erreur) : std::nullopt;
    const auto mx = domaines ? nomsRequis(entree, QStringLiteral("mx"), ou, true, erreur) : std::nullopt;
    if (!mx)
        return std::nullopt;
    fournisseur.nom = *nom;
    fournisseur.domaines = *domaines;
    fournisseur.mx = *mx;
    const QJsonValue source = entree.value(QStringLiteral("source"));
    const QJsonValue oauth2 = entree.value(QStringLiteral("oauth2_seulement"));
    if (!source.isUndefined() && !source.isString())
        erreur = ou + QStringLiteral(" : « source » doit être un texte");
    else if (!oauth2.isUndefined() && !oauth2.isBool())
        erreur = ou + QStringLiteral(" : « oauth2_seulement » doit valoir true ou false");
    if (!erreur.isEmpty())
        return std::nullopt;
    fournisseur.source = source.toString();
    fournisseur.oauth2Seulement = oauth2.toBool();
    if (!lireServeur(entree, QStringLiteral("imap"), ou, fournisseur.imap, erreur)
        || !lireServeur(entree, QStringLiteral("pop3"), ou, fournisseur.pop3, erreur))
        return std::nullopt;
    if (!fournisseur.imap && !fournisseur.pop3) {
        erreur = ou + QStringLiteral(" : il faut un serveur « imap » ou « pop3 »");
        return std::nullopt;
    }
    return lireOAuth2(entree, ou, fournisseur, erreur) ? std::optional(fournisseur) : std::nullopt;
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
    const QJsonArray liste = racine.toArray();
    erreur.clear();
    for (qsizetype rang = 0; rang < liste.size(); ++rang) {
        const std::optional<Fournisseur> fournisseur = lireEntree(liste.at(rang), rang, erreur);
        if (!fournisseur)
            return std::nullopt;
        if (ids.contains(fournisseur->id)) {
            erreur = QStringLiteral("l'id « ") + fournisseur->id + QStringLiteral(" » est déjà pris");
            return std::nullopt;
        }
        ids.insert(fournisseur->id);
        entrees.append(*fournisseur);
    }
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

std::function<std::optional<ParametresOAuth2>(const QString &)>
Fournisseurs::autorisations(const DossiersProgramme &dossiers)
{
    return [fichierLivre = dossiers.fournisseursLivres(), fichierUtilisateur = dossiers.fournisseursUtilisateur()](
               const QString &idFournisseur) -> std::optional<ParametresOAuth2> {
        const auto fournisseur = charger(fichierLivre, fichierUtilisateur).parId(idFournisseur);
        return fournisseur ? fournisseur->oauth2 : std::nullopt;
    };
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

std::optional<Fournisseur> Fournisseurs::parId(const QString &id) const
{
    const auto trouve = std::find_if(m_liste.cbegin(), m_liste.cend(),
                                     [&id](const Fournisseur &fournisseur) { return fournisseur.id == id; });
    if (trouve == m_liste.cend())
        return std::nullopt;
    return *trouve;
}

std::optional<Fournisseur> Fournisseurs::autorisantPour(const ReglageTrouve &reglage) const
{
    if (!reglage.oauth2Seulement || reglage.fournisseur.isEmpty())
        return std::nullopt;
    const std::optional<Fournisseur> fournisseur = parId(reglage.fournisseur);
    return fournisseur && fournisseur->oauth2 ? fournisseur : std::nullopt;
}
