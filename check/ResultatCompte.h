#pragma once

#include "check/EtatBoite.h"

#include <QString>
#include <QtGlobal>

// How one account's check ended, as the line, the announcement and the state file read it: a
// count (with what tells new messages apart), or an error of some kind with its line. The line's
// text is made once, here; nothing cuts it apart afterwards.
struct ResultatCompte
{
    enum class Erreur {
        // A count was read.
        Aucune,
        // The account file holds what no connection can use.
        Reglage,
        // No credentials to send (keyring, authorization, desktop), or the server refused them.
        Identifiants,
        // The approval behind the account's token is gone: only the user can mend it.
        ApprobationPerdue,
        // The account's time limit passed.
        Delai,
        // The server's certificate was refused.
        Certificat,
        // The server, or the way to it, failed otherwise.
        Serveur,
    };

    Erreur erreur = Erreur::Serveur;
    // " [3 messages reçus]" or " [ERREUR: ...]", as the account's line shows it after its name.
    QString texte;
    // The count read; 0 without one.
    qint32 nombre = 0;
    EtatBoite etat;

    bool compteLu() const { return erreur == Erreur::Aucune; }

    static ResultatCompte compte(const QString &texte, qint32 nombre, const EtatBoite &etat = {})
    {
        return {Erreur::Aucune, texte, nombre, etat};
    }
    static ResultatCompte echec(Erreur erreur, const QString &texte) { return {erreur, texte, 0, {}}; }
};
