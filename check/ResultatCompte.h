#pragma once

#include "check/EtatBoite.h"
#include "check/TexteNombreMessages.h"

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

    // What the count counts: the messages waiting (POP3) or the unread ones (IMAP).
    enum class Decompte { Recus, NonLus };

    Erreur erreur = Erreur::Serveur;
    // " [3 messages reçus]" or " [ERREUR: ...]", as the account's line shows it after its name.
    QString texte;
    // The count read; 0 without one.
    qint32 nombre = 0;
    EtatBoite etat;
    Decompte decompte = Decompte::Recus;

    bool compteLu() const { return erreur == Erreur::Aucune; }
    // The line's text saying how many of the messages counted are new; the error's text as it is.
    QString texteAvecNouveaux(qint32 nouveaux) const
    {
        if (!compteLu())
            return texte;
        return decompte == Decompte::Recus ? TexteNombreMessages::recus(nombre, nouveaux)
                                           : TexteNombreMessages::nonLus(nombre, nouveaux);
    }

    static ResultatCompte compte(Decompte decompte, qint32 nombre, const EtatBoite &etat = {})
    {
        ResultatCompte resultat{Erreur::Aucune, {}, nombre, etat, decompte};
        resultat.texte = resultat.texteAvecNouveaux(0);
        return resultat;
    }
    static ResultatCompte echec(Erreur erreur, const QString &texte) { return {erreur, texte, 0, {}, {}}; }
};
