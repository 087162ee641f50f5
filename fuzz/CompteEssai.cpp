#include "CompteEssai.h"

CompteEssai compteEssai(const QByteArray &entree, const QString &protocole)
{
    const char choix = entree.isEmpty() ? 0 : entree.front();
    CompteEssai essai;
    essai.compte.nom = QStringLiteral("Essai");
    essai.compte.serveur = QStringLiteral("127.0.0.1");
    essai.compte.utilisateur = QStringLiteral("alice");
    essai.compte.passe = QStringLiteral("secret");
    essai.compte.verification = CleCompte::Oui;
    if (choix & 2)
        essai.compte.securite = QStringLiteral("STARTTLS");
    essai.compte.protocole = protocole;
    essai.nouveauxDemandes = choix & 1;
    essai.reponses = entree.mid(1);
    return essai;
}
