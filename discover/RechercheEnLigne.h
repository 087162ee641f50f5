#pragma once

#include "discover/Fournisseurs.h"

#include <QObject>
#include <QString>

class RechercheReglages;

// "vigipost --rechercher <adresse>": what the accounts page would fill, one "clé=valeur" line
// each on the standard output, with the account file's key names and values, the way of signing
// in included for a provider that takes no password. Asks nothing and needs no display.
class RechercheEnLigne : public QObject
{
    Q_OBJECT

public:
    enum Code { Trouve = 0, RienTrouve = 1, AdresseIncorrecte = 2 };

    // The known providers of these two files (see Fournisseurs::charger).
    RechercheEnLigne(const QString &fichierLivre, const QString &fichierUtilisateur, QObject *parent = nullptr);

    // Starts the search; false, once the reason is on the error output, for a malformed address.
    bool demarrer(const QString &texte);

Q_SIGNALS:
    // The search has answered and said so; the program ends with this code.
    void terminee(int code);

private:
    QString m_fichierLivre;
    QString m_fichierUtilisateur;
    // Those of the search under way: they name the provider whose authorization an account needs.
    Fournisseurs m_fournisseurs;
    RechercheReglages *m_recherche = nullptr;
};
