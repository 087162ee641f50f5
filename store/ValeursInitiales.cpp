/*
 * Fills the settings store with its starting values and returns false if any write failed.
 */
#include "store/ValeursInitiales.h"

#include "store/Reglages.h"

#include <utility>

bool EcrireValeursInitiales(Reglages &reglages, const QDate &aujourdhui,
                            const QString &dossierApplication)
{
    bool ecrit = true;
    // An empty start date marks a first start: all ten keys are written then, overwriting what is
    // there.
    if (reglages.lire(CleReglage::DateDebut).isEmpty()) {
        const std::pair<QString, QString> premierDemarrage[] = {
            {CleReglage::DateDebut, aujourdhui.toString(QStringLiteral("dd/MM/yyyy"))},
            {CleReglage::DossierApplication, dossierApplication},
            {CleReglage::CheminMessagerie, QString()},
            {CleReglage::NomMessagerie, QString()},
            {CleReglage::LigneCommandeMessagerie, QString()},
            {CleReglage::Son, QString()},
            {CleReglage::TempsAffichage, QStringLiteral("10")},
            {CleReglage::TempsVerification, QStringLiteral("10")},
            {CleReglage::Verification, QStringLiteral("0")},
            {CleReglage::Demarrage, QStringLiteral("1")},
        };
        for (const auto &[cle, valeur] : premierDemarrage)
            ecrit = reglages.ecrire(cle, valeur) && ecrit;
    }
    for (const QString &cle :
         {CleReglage::AffichageZeroMessage, CleReglage::ConnexionInactive, CleReglage::NouveauxSeulement,
          CleReglage::Trousseau, CleReglage::Immediat}) {
        // Checked on every call, not only at first start, so a store that already has a start date
        // still gets each missing on/off key as "0".
        if (reglages.lire(cle).isEmpty())
            ecrit = reglages.ecrireActif(cle, false) && ecrit;
    }
    return ecrit;
}
