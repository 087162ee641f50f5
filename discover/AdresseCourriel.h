#pragma once

#include <QString>
#include <optional>

// An e-mail address split at its "@": what the search for its settings starts from.
struct AdresseCourriel
{
    QString complete;     // as typed, without surrounding blanks
    QString partieLocale; // before the "@"
    QString domaine;      // after it, in lower case

    // Nothing when the text is not an address, with the reason, in French, in `erreur`.
    static std::optional<AdresseCourriel> lire(const QString &texte, QString &erreur);
    // A user-name pattern of the providers' settings, its %EMAILADDRESS% and %EMAILLOCALPART% filled.
    QString remplir(QString modele) const;
};
