#include "discover/AdresseCourriel.h"

#include "discover/NomHote.h"

#include <QUrl>
#include <algorithm>

namespace {

const QString Exemple = QStringLiteral("jean.dupont@exemple.fr");

// What cannot stand unquoted before the "@", and what could not be typed there by mistake
// without also breaking the address: blanks, control characters and the separators of lists.
bool caractereRefuse(QChar caractere)
{
    return caractere.isSpace() || caractere.category() == QChar::Other_Control
           || QStringLiteral("<>()[],;:\\\"").contains(caractere);
}

}

std::optional<AdresseCourriel> AdresseCourriel::lire(const QString &texte, QString &erreur)
{
    const QString adresse = texte.trimmed();
    if (adresse.isEmpty()) {
        erreur = QStringLiteral("Vous devez spécifier une adresse e-mail. (ex: ") + Exemple + QStringLiteral(")");
        return std::nullopt;
    }
    const qsizetype arobase = adresse.indexOf(QLatin1Char('@'));
    const QString partieLocale = adresse.left(arobase);
    const QString domaine = adresse.mid(arobase + 1).toLower();
    // The domain is checked in the form DNS gives it, so that accented domains pass.
    const QString domaineAscii = QString::fromLatin1(QUrl::toAce(domaine));
    const bool correcte = arobase > 0 && adresse.count(QLatin1Char('@')) == 1 && partieLocale.size() <= 64
                          && std::none_of(partieLocale.cbegin(), partieLocale.cend(), caractereRefuse)
                          && nomHotePlausible(domaineAscii);
    if (!correcte) {
        erreur = QStringLiteral("L'adresse e-mail <") + adresse + QStringLiteral("> est incorrecte. (ex: ") + Exemple
                 + QStringLiteral(")");
        return std::nullopt;
    }
    erreur.clear();
    return AdresseCourriel{adresse, partieLocale, domaine};
}

QString AdresseCourriel::remplir(QString modele) const
{
    return modele.replace(QStringLiteral("%EMAILADDRESS%"), complete)
        .replace(QStringLiteral("%EMAILLOCALPART%"), partieLocale);
}
