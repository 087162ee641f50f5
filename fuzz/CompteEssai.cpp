#include "CompteEssai.h"

CompteEssai compteEssai(const QByteArray &entree, const QString &protocole)
{
    const char choix = entree.isEmpty() ? 0 : entree.front();
    CompteEssai essai;
    essai.compte = Compte{QStringLiteral("Essai"),     QStringLiteral("127.0.0.1"), QStringLiteral("alice"),
                          QStringLiteral("secret"),    QString(),                   CleCompte::Oui,
                          (choix & 2) ? QStringLiteral("STARTTLS") : QString(), QString(),
                          QString(),                   protocole};
    essai.nouveauxDemandes = choix & 1;
    essai.reponses = entree.mid(1);
    return essai;
}
