#include "tests/support/ScriptsImmediats.h"

namespace ScriptsImmediats {

QString ouverture(const QString &utilisateur, const QString &passe, const QString &capacites)
{
    return QStringLiteral("S: * OK IMAP pret\nC: a1 LOGIN \"%1\" \"%2\"\nS: a1 OK connecte\nC: a2 CAPABILITY\n"
                          "S: * CAPABILITY %3\nS: a2 OK\n")
        .arg(utilisateur, passe, capacites);
}

QString lecture(int etiquette, int nonLus, int suivant)
{
    return QStringLiteral("C: a%1 %2\nS: * STATUS INBOX (MESSAGES 3 UNSEEN %3 UIDNEXT %4 UIDVALIDITY 7)\nS: a%1 OK\n"
                          "C: a%5 IDLE\nS: + idling\n")
        .arg(etiquette)
        .arg(Statut)
        .arg(nonLus)
        .arg(suivant)
        .arg(etiquette + 1);
}

}
