#pragma once

#include "store/FichierComptes.h"

#include <QByteArray>

// What the dialogue targets take from the first byte of their input: bit 0 asks for what tells
// new messages apart, bit 1 for STARTTLS (whose handshake then fails, the server speaking no
// TLS), the rest is what the server says.
struct CompteEssai
{
    Compte compte;
    bool nouveauxDemandes = false;
    QByteArray reponses;
};

CompteEssai compteEssai(const QByteArray &entree, const QString &protocole);
