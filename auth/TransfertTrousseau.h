#pragma once

#include "store/DemandeTrousseau.h"
#include "store/FichierComptes.h"

#include <QList>
#include <QObject>
#include <QStringList>

class Reglages;
class Trousseau;

// Moves the accounts' passwords, and the refresh tokens of those that sign in by authorization,
// between the account file and the desktop's keyring, one secret after the other, so that each
// is at every moment in the file, in the keyring or in both: it leaves the file only once the
// keyring confirmed it stored it, and leaves the keyring only once the file holds it again.
// Accounts kept by the desktop's online accounts have neither, and are left alone.
class TransfertTrousseau : public QObject
{
    Q_OBJECT

public:
    TransfertTrousseau(FichierComptes &comptes, Reglages &reglages, Trousseau &trousseau,
                       QObject *parent = nullptr);

    void setDelaiMaximal(int millisecondes) { m_demande.setDelaiMaximal(millisecondes); }

    // Into the keyring. The setting turns "1" first, so that a check meanwhile asks the keyring
    // for a password already gone from the file. The first move takes every account; a later one
    // the passwords that the file still holds. When not one could go, the setting is put back.
    void versLeTrousseau();
    // Back into the file. Once every password is back the setting turns "0"; the entries of the
    // passwords back in the file are then removed. One that cannot come back keeps the setting.
    void versLeFichier();
    bool enCours() const { return m_enCours; }

Q_SIGNALS:
    // One sentence per account that could not be moved, or per entry left behind; empty when
    // everything went. `remarques`: one sentence per account whose file and keyring disagreed,
    // saying which password was kept.
    void termine(const QStringList &echecs, const QStringList &remarques);

private:
    // One secret of an account: its password, or its refresh token.
    struct Secret
    {
        Compte compte;
        bool jeton = false;
    };

    void placerSuivant();
    void placer(const Secret &secret);
    // An account without a password in the file keeps the keyring's entry when there is one.
    void garderEntreeExistante(const Compte &compte);
    void ramenerSuivant();
    void effacerSuivant();
    void finir();
    // The account and its secret are still the ones the move began with: the accounts page may
    // change them meanwhile.
    bool inchange(const Secret &secret) const;
    static QString valeur(const Secret &secret);
    // Its entry in the keyring, and its key in the account file.
    static QString cle(const Secret &secret);
    static QString cleFichier(const Secret &secret);
    // "Le mot de passe du compte <nom>", or the token's.
    static QString nom(const Secret &secret);

    FichierComptes &m_comptes;
    Reglages &m_reglages;
    Trousseau &m_trousseau;
    DemandeTrousseau m_demande;
    bool m_enCours = false;
    QList<Secret> m_restants;
    QList<Secret> m_aEffacer;
    QStringList m_echecs;
    QStringList m_remarques;
    // Into the keyring: what the setting was, and how many accounts were tried and went.
    bool m_trousseauPrecedent = false;
    int m_essayes = 0;
    int m_places = 0;
    // Back into the file: an account whose password stays in the keyring keeps the setting on.
    bool m_resteDansLeTrousseau = false;
};
