/*
 * Moves account passwords between the account file and the keyring, one account at a time. Each
 * step is started from the previous answer through the single DemandeTrousseau in m_demande.
 * versLeTrousseau turns the setting on, then puts passwords into the keyring and blanks them in
 * the file. versLeFichier writes keyring passwords back into the file, turns the setting off
 * unless some must stay in the keyring, then erases the entries it brought back. Both end in
 * finir, which emits termine with the failures and remarks gathered.
 */
#include "store/TransfertTrousseau.h"

#include "app/Trousseau.h"
#include "store/CleTrousseau.h"
#include "store/Reglages.h"

namespace {

const QString Actif = QStringLiteral("1");
const QString Inactif = QStringLiteral("0");

QString motDePasseDu(const Compte &compte)
{
    return QStringLiteral("Le mot de passe du compte <") + compte.nom + QStringLiteral(">");
}

QString raison(const Trousseau::Reponse &reponse)
{
    return reponse.detail.isEmpty() ? QString() : QStringLiteral(" (") + reponse.detail + QStringLiteral(")");
}

}

TransfertTrousseau::TransfertTrousseau(FichierComptes &comptes, Reglages &reglages, Trousseau &trousseau,
                                       QObject *parent)
    : QObject(parent)
    , m_comptes(comptes)
    , m_reglages(reglages)
    , m_trousseau(trousseau)
{
}

void TransfertTrousseau::versLeTrousseau()
{
    m_enCours = true;
    m_echecs.clear();
    m_remarques.clear();
    m_essayes = 0;
    m_places = 0;
    m_reglagePrecedent = m_reglages.lire(CleReglage::Trousseau);
    // The setting is written first; if that fails, no password moves.
    if (!m_reglages.ecrire(CleReglage::Trousseau, Actif)) {
        m_echecs.append(QStringLiteral("Les mots de passe restent dans le fichier des comptes : le réglage du "
                                       "trousseau ne peut pas être écrit."));
        finir();
        return;
    }
    // When the setting was not "1" before, every account is taken, even one with a blank password,
    // so the keyring is checked for it. When it was already on, only accounts still holding a
    // password in the file are taken.
    const bool premier = m_reglagePrecedent != Actif;
    m_restants.clear();
    for (const Compte &compte : m_comptes.comptes()) {
        if (premier || !compte.passe.isEmpty())
            m_restants.append(compte);
    }
    placerSuivant();
}

void TransfertTrousseau::placerSuivant()
{
    if (m_restants.isEmpty()) {
        // Tried accounts but none placed: the setting goes back, with "1" staying "1" and anything
        // else becoming "0". Two accounts that both fail restore it; one success keeps it on.
        if (m_essayes > 0 && m_places == 0)
            m_reglages.ecrire(CleReglage::Trousseau, m_reglagePrecedent == Actif ? Actif : Inactif);
        finir();
        return;
    }
    const Compte compte = m_restants.takeFirst();
    ++m_essayes;
    // A blank password in the file is never written straight to the keyring: its existing entry is
    // looked up first.
    if (compte.passe.isEmpty())
        garderEntreeExistante(compte);
    else
        placer(compte);
}

void TransfertTrousseau::garderEntreeExistante(const Compte &compte)
{
    // The file holds no password: the keyring may hold the real one, put there before the setting
    // was lost or by hand. It is never written over with nothing.
    m_demande.lire(m_trousseau, CleTrousseau(compte), [this, compte](const Trousseau::Reponse &reponse) {
        switch (reponse.etat) {
        case Trousseau::Etat::Reussi:
            // Counted as placed even when the keyring holds an empty secret; the remark is made
            // only for a non-empty one.
            ++m_places;
            if (!reponse.secret.isEmpty())
                m_remarques.append(QStringLiteral("Le compte <") + compte.nom
                                   + QStringLiteral("> n'a pas de mot de passe dans le fichier des comptes : celui "
                                                    "que le trousseau garde pour lui est conservé."));
            placerSuivant();
            break;
        case Trousseau::Etat::Absent:
            // No entry under this key: one is made with the file's blank password.
            placer(compte);
            break;
        case Trousseau::Etat::Inaccessible:
            m_echecs.append(QStringLiteral("Le trousseau n'a pas pu dire s'il garde un mot de passe pour le compte <")
                            + compte.nom + QStringLiteral(">") + raison(reponse)
                            + QStringLiteral(" : son entrée n'a pas été touchée."));
            placerSuivant();
            break;
        }
    });
}

void TransfertTrousseau::placer(const Compte &compte)
{
    m_demande.ecrire(m_trousseau, CleTrousseau(compte), compte.passe, [this, compte](const Trousseau::Reponse &reponse) {
        if (reponse.etat != Trousseau::Etat::Reussi) {
            m_echecs.append(motDePasseDu(compte) + QStringLiteral(" n'a pas pu être placé dans le trousseau")
                            + raison(reponse) + QStringLiteral(" : il reste dans le fichier des comptes."));
        } else {
            ++m_places;
            // Still counted as placed, since the keyring holds it, even when the file could not be
            // changed.
            if (!inchange(compte) || !m_comptes.EcrireIni(compte.nom, CleCompte::Passe, QString()))
                m_echecs.append(motDePasseDu(compte)
                                + QStringLiteral(" est dans le trousseau mais n'a pas pu être retiré du fichier "
                                                 "des comptes."));
        }
        placerSuivant();
    });
}

void TransfertTrousseau::versLeFichier()
{
    m_enCours = true;
    m_echecs.clear();
    m_remarques.clear();
    // Set by any password that has to stay in the keyring; it keeps the setting on at the end.
    m_resteDansLeTrousseau = false;
    m_aEffacer.clear();
    m_restants.clear();
    for (const Compte &compte : m_comptes.comptes()) {
        // Only accounts with a blank password in the file take part; a password in the file is
        // kept as it is.
        if (compte.passe.isEmpty())
            m_restants.append(compte);
    }
    ramenerSuivant();
}

void TransfertTrousseau::ramenerSuivant()
{
    if (m_restants.isEmpty()) {
        // An account found Absent does not set m_resteDansLeTrousseau, so it alone never keeps the
        // setting on.
        if (!m_resteDansLeTrousseau && !m_reglages.ecrire(CleReglage::Trousseau, Inactif))
            m_echecs.append(QStringLiteral("Le réglage du trousseau ne peut pas être écrit : les mots de passe "
                                           "revenus dans le fichier des comptes y restent aussi."));
        // Erasing starts only after every read, and only for accounts whose password is now in the
        // file.
        effacerSuivant();
        return;
    }
    const Compte compte = m_restants.takeFirst();
    m_demande.lire(m_trousseau, CleTrousseau(compte), [this, compte](const Trousseau::Reponse &reponse) {
        switch (reponse.etat) {
        case Trousseau::Etat::Reussi:
            // The password is written only if the account was not changed since it was listed.
            if (inchange(compte) && m_comptes.EcrireIni(compte.nom, CleCompte::Passe, reponse.secret)) {
                m_aEffacer.append(compte);
            } else {
                m_resteDansLeTrousseau = true;
                m_echecs.append(motDePasseDu(compte)
                                + QStringLiteral(" n'a pas pu être écrit dans le fichier des comptes : il reste "
                                                 "dans le trousseau."));
            }
            break;
        case Trousseau::Etat::Absent:
            m_echecs.append(QStringLiteral("Le compte <") + compte.nom
                            + QStringLiteral("> n'a pas de mot de passe dans le trousseau : saisissez-le de "
                                             "nouveau dans la page des comptes."));
            break;
        case Trousseau::Etat::Inaccessible:
            m_resteDansLeTrousseau = true;
            m_echecs.append(motDePasseDu(compte) + QStringLiteral(" n'a pas pu être lu dans le trousseau")
                            + raison(reponse) + QStringLiteral(" : il y reste."));
            break;
        }
        ramenerSuivant();
    });
}

void TransfertTrousseau::effacerSuivant()
{
    if (m_aEffacer.isEmpty()) {
        finir();
        return;
    }
    const Compte compte = m_aEffacer.takeFirst();
    m_demande.effacer(m_trousseau, CleTrousseau(compte), [this, compte](const Trousseau::Reponse &reponse) {
        // Absent is not reported, since removing a missing entry may answer either Absent or
        // Reussi.
        if (reponse.etat == Trousseau::Etat::Inaccessible)
            m_echecs.append(motDePasseDu(compte)
                            + QStringLiteral(" est revenu dans le fichier des comptes mais n'a pas pu être effacé "
                                             "du trousseau")
                            + raison(reponse) + QStringLiteral("."));
        effacerSuivant();
    });
}

void TransfertTrousseau::finir()
{
    m_enCours = false;
    // m_enCours is false before the signal, so a slot may start another transfer.
    Q_EMIT termine(m_echecs, m_remarques);
}

bool TransfertTrousseau::inchange(const Compte &compte) const
{
    const Compte actuel = m_comptes.compte(compte.nom);
    // Only server, user and password are compared. A section removed meanwhile reads with empty
    // values, so it does not match an account that had a server.
    return actuel.serveur == compte.serveur && actuel.utilisateur == compte.utilisateur
           && actuel.passe == compte.passe;
}
