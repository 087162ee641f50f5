#pragma once

#include "store/ConnexionCompte.h"

#include <QString>
#include <QtGlobal>

// One way to reach an address's mailbox that a source of settings offers.
struct ReglageTrouve
{
    ConnexionCompte::Protocole protocole = ConnexionCompte::Protocole::Imap;
    QString serveur;
    quint16 port = 0;
    ConnexionCompte::Securite securite = ConnexionCompte::Securite::Ssl;
    // The user name, its pattern already filled with the address.
    QString utilisateur;
    // Which source answered, as the messages say it: "fournisseur connu".
    QString origine;
    // The server lies outside the address's domain on the word of an unauthenticated answer: the
    // user must agree before it is used.
    bool aConfirmer = false;
    // The provider accepts no password, only its own authorization.
    bool oauth2Seulement = false;
    // The id of the known provider whose servers these are; empty for any other source.
    QString fournisseur;
};
