// The account file as anyone may have edited it: private-profile lines in Windows-1252. Every
// read must hold, and a value written must read back as it was, leaving every other value as it
// was. The value is the file's first line, so that any text the format can hold gets tried.

#include "DossierEssai.h"
#include "Exiger.h"
#include "store/ConnexionCompte.h"
#include "store/FichierComptes.h"
#include "store/Windows1252.h"

#include <cstdint>

namespace {

const QString Cles[] = {CleCompte::Serveur, CleCompte::Utilisateur, CleCompte::Passe,
                        CleCompte::Url, CleCompte::Verification, CleCompte::Securite,
                        CleCompte::Port, CleCompte::Empreinte, CleCompte::Protocole,
                        CleCompte::Authentification, CleCompte::Fournisseur, CleCompte::Jeton};

QStringList valeurs(const Compte &compte)
{
    return {compte.serveur, compte.utilisateur, compte.passe, compte.url, compte.verification,
            compte.securite, compte.port, compte.empreinte, compte.protocole,
            compte.authentification, compte.fournisseur, compte.jeton};
}

// Every value of every section, in file order.
QList<QStringList> lireTout(const FichierComptes &fichier)
{
    QList<QStringList> tout;
    for (const QString &section : fichier.sections())
        tout.append(QStringList{section} + valeurs(fichier.compte(section)));
    return tout;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    const QByteArray octets(reinterpret_cast<const char *>(donnees), qsizetype(taille));
    FichierComptes fichier(DossierEssai::ecrire(QStringLiteral("config.ini"), octets));

    const QList<Compte> comptes = fichier.comptes();
    for (const Compte &compte : comptes) {
        exiger(!compte.serveur.isEmpty(), "un compte a un serveur");
        if (const auto connexion = ConnexionCompte::lire(compte))
            exiger(connexion->port >= 1, "un port lu va de 1 à 65535");
    }
    exiger(fichier.ComptesAVerifier() == std::any_of(comptes.cbegin(), comptes.cend(), [](const Compte &c) {
               return c.aVerifier();
           }), "un compte à vérifier est un compte marqué OUI");

    const QList<QStringList> avant = lireTout(fichier);
    QString valeur = Windows1252::decoder(octets).section(QLatin1Char('\n'), 0, 0);
    if (valeur.endsWith(QLatin1Char('\r')))
        valeur.chop(1);
    const QString section = avant.isEmpty() ? QStringLiteral("Essai") : avant.front().front();
    const qsizetype rang = qsizetype(taille % std::size(Cles));
    if (!fichier.EcrireIni(section, Cles[rang], valeur)) {
        exiger(DossierEssai::lire(fichier.chemin()) == octets, "un refus d'écrire laisse le fichier tel quel");
        return 0;
    }
    exiger(fichier.LireIni(section, Cles[rang]) == valeur, "une valeur écrite se relit telle quelle");
    QList<QStringList> attendu = avant;
    if (attendu.isEmpty() || attendu.front().front() != section)
        attendu.append(QStringList{section} + valeurs(Compte{}));
    for (QStringList &valeursSection : attendu) {
        if (valeursSection.front() == section)
            valeursSection[rang + 1] = valeur;
    }
    exiger(lireTout(fichier) == attendu, "une écriture ne change que sa valeur");
    return 0;
}
