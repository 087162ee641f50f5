// The settings file as anyone may have edited it (the native store is an INI file under Linux):
// every key reads, and a value written reads back as it was, from the same store and from a new
// one, leaving the other keys as they were. The value is the input read as UTF-8.

#include "DossierEssai.h"
#include "Exiger.h"
#include "store/Reglages.h"

#include <QFile>
#include <cstdint>

namespace {

const QString Cles[] = {CleReglage::DateDebut, CleReglage::DossierApplication, CleReglage::CheminMessagerie,
                        CleReglage::NomMessagerie, CleReglage::LigneCommandeMessagerie, CleReglage::Son,
                        CleReglage::TempsAffichage, CleReglage::TempsVerification, CleReglage::Verification,
                        CleReglage::Demarrage, CleReglage::AffichageZeroMessage, CleReglage::ConnexionInactive,
                        CleReglage::NouveauxSeulement, CleReglage::Trousseau};

QStringList lireTout(const Reglages &reglages)
{
    QStringList valeurs;
    for (const QString &cle : Cles) {
        valeurs.append(reglages.lire(cle));
        reglages.lireEntier(cle);
    }
    return valeurs;
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    const QByteArray octets(reinterpret_cast<const char *>(donnees), qsizetype(taille));
    // A new name each time: the settings class keeps what it read of a file by its name.
    static int numero = 0;
    const QString chemin = DossierEssai::ecrire(QStringLiteral("reglages-%1.ini").arg(++numero), octets);
    {
        Reglages reglages(chemin);
        QStringList attendu = lireTout(reglages);
        const qsizetype rang = qsizetype(taille % std::size(Cles));
        const QString valeur = QString::fromUtf8(octets);
        if (reglages.ecrire(Cles[rang], valeur)) {
            attendu[rang] = valeur;
            exiger(lireTout(reglages) == attendu, "une valeur écrite se relit telle quelle");
            exiger(lireTout(Reglages(chemin)) == attendu, "une valeur écrite se relit du fichier");
        }
    }
    QFile::remove(chemin);
    return 0;
}
