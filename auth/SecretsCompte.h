#pragma once

#include "store/ConnexionCompte.h"
#include "store/DemandeTrousseau.h"
#include "store/FichierComptes.h"

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class JetonsOAuth2;
class Reglages;
class Trousseau;

// Where the secrets of an account being saved are kept: its password and the refresh token of
// its approval go to the desktop's keyring when the user keeps them there, otherwise into the
// account file. After a modification the account's token follows it to its new key, and the
// entries that it no longer uses leave the keyring. It shows nothing: what the keyring refused
// comes back as the sentence that the user is to read.
class SecretsCompte : public QObject
{
    Q_OBJECT

public:
    // What became of a password given to the keyring: the account as the file is to hold it (its
    // password left out), or none and the keyring's refusal as the user reads it.
    struct PasseRange
    {
        std::optional<Compte> aEcrire;
        QString refus;
    };

    SecretsCompte(Reglages &reglages, Trousseau &trousseau, JetonsOAuth2 *jetons, QObject *parent = nullptr);

    // The user keeps the secrets in the keyring.
    bool trousseauActif() const;
    // The keyring when the user keeps the secrets there; null otherwise.
    Trousseau *trousseauUtilise() const;

    // Puts the account's password in the keyring, under the time limit of one question;
    // `operation` ("d'ajouter", "de modifier") names in the refusal what could not be done.
    void rangerPasse(const Compte &compte, const QString &operation, std::function<void(const PasseRange &)> suite);

    // The refresh token to keep for the account after `approbation` (empty without one): a test
    // of it may have had the provider rotate it, and the newest is the one that works.
    QString jetonAGarder(const Compte &compte, const QString &approbation) const;
    // What the file's token key holds for this token: nothing when the keyring keeps it, so that
    // no token in the file is read first.
    QString jetonDuFichier(const QString &jeton) const;
    // Puts the token in the keyring when it is kept there; once the file holds the account.
    void garderJeton(const Compte &compte, const QString &jeton);

    // After `ancien` was saved as `nouveau`, signed in the way `facon`: its password leaves the
    // keyring once it is under another key or serves nothing; its refresh token follows it to a
    // new key, or leaves once a new approval (`nouvelleApprobation`) or another way of signing in
    // replaced it. Secrets that the file held are not the keyring's to touch.
    void suivreModification(const Compte &ancien, const Compte &nouveau, ConnexionCompte::Authentification facon,
                            bool nouvelleApprobation);
    // After a removal: the account's password and refresh token leave the keyring.
    void effacerCompte(const Compte &supprime);

Q_SIGNALS:
    // The keyring did not keep a secret that the file no longer holds: the sentence says what the
    // user is to do about it.
    void nonGarde(const QString &message);
    // An entry that serves nothing stays in the keyring.
    void nonEfface(const QString &message);

private:
    // Removes one entry; `secret` names it in the warning ("Le mot de passe").
    void effacer(const Compte &compte, const QString &cle, const QString &secret);
    // Moves the refresh token kept in the keyring under the account's new server or user; the old
    // entry goes only once the new one is stored, so that a failure loses nothing.
    void deplacerJeton(const Compte &ancien, const Compte &nouveau);

    Reglages &m_reglages;
    Trousseau &m_trousseau;
    JetonsOAuth2 *m_jetons;
    // The password being stored.
    DemandeTrousseau m_demande;
};
