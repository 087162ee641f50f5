#pragma once

#include <QString>
#include <QStringList>

// The author's texts shown in the about box and written into the registration documents.
// They are fixed texts of the build: a distributor sets them here, and nowhere else.
namespace Auteur {

inline QString nom() { return QStringLiteral("Équipe Vigipost"); }

// The short credit shown as a logo and signed at the foot of the registration documents.
inline QString credit() { return QStringLiteral("Équipe Vigipost"); }

// Name, street, postcode and town, one per line.
inline QStringList coordonnees()
{
    return {QStringLiteral("Équipe Vigipost"), QStringLiteral("1, rue de l'Exemple"),
            QStringLiteral("00000 Vigiville")};
}

inline QString mail() { return QStringLiteral("contact@vigipost.example"); }
inline QString site() { return QStringLiteral("https://www.vigipost.example"); }

// The program's name as the author publishes it.
inline QString produit() { return QStringLiteral("Vigipost"); }

}
