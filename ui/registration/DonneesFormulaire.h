#pragma once

#include <QDate>
#include <QString>
#include <array>

// The questionnaire's fields, by their index on the registration window.
namespace Champ {
enum Index : int {
    Nom,
    Societe,
    Prenom,
    Adresse,
    CodePostal,
    Ville,
    Pays,
    Mobile,
    Telephone,
    Fax,
    Mail,
    Site,
    Produit,
    Numero,
    Connu,
    Autre,
    Note,
    Remarques,
    Nombre
};
}

// Everything a registration document is made of: the answers as typed, the author's texts,
// the program's version and the day the document is written.
struct DonneesFormulaire
{
    std::array<QString, Champ::Nombre> champs;
    QString auteur;
    QString credit;
    QString mail;
    QString site;
    QString version;
    QDate aujourdhui;

    const QString &operator[](Champ::Index index) const { return champs[index]; }

    // "credit - program version - dd/mm/yyyy", before any escaping.
    QString piedDePage() const;
};

// A value's line breaks, whichever the system typed, as the documents' CR LF.
QString avecFinsDeLigneCrLf(const QString &valeur);
