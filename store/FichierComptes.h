#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The keys of an account's section, in the order in which adding an account writes them, and
// the two values of its "verification" key.
namespace CleCompte {
inline const QString Serveur = QStringLiteral("serveur");
inline const QString Utilisateur = QStringLiteral("utilisateur");
inline const QString Passe = QStringLiteral("passe");
inline const QString Url = QStringLiteral("url");
inline const QString Verification = QStringLiteral("verification");
// Written after the five keys above; an older file without them reads as a clear connection to
// port 110.
inline const QString Securite = QStringLiteral("securite");
inline const QString Port = QStringLiteral("port");
inline const QString Empreinte = QStringLiteral("empreinte");
// Written last; an older file without it is a POP3 account.
inline const QString Protocole = QStringLiteral("protocole");
// How the account signs in; an older file without them signs in with its password. "jeton" holds
// the refresh token of an authorization, a secret like the password.
inline const QString Authentification = QStringLiteral("authentification");
inline const QString Fournisseur = QStringLiteral("fournisseur");
inline const QString Jeton = QStringLiteral("jeton");
inline const QString Oui = QStringLiteral("OUI");
inline const QString Non = QStringLiteral("NON");
}

// One account as every reader of the account file sees it.
struct Compte
{
    QString nom;
    QString serveur;
    QString utilisateur;
    QString passe;
    QString url;
    QString verification;
    QString securite;
    QString port;
    QString empreinte;
    QString protocole;
    // Left out where an account is made with a password: today's sign-in.
    QString authentification = {};
    QString fournisseur = {};
    QString jeton = {};

    bool aVerifier() const { return verification == CleCompte::Oui; }
};

// The account file config.ini: a private-profile (INI) file in Windows-1252 with CR LF line ends.
// Every read walks the file again: nothing is cached, so a change made by another window is seen
// at once.
class FichierComptes
{
public:
    explicit FichierComptes(const QString &chemin);

    QString chemin() const { return m_chemin; }

    // The value, or "" when the file, the section or the key is missing. Names match without
    // regard to case; blanks around the value and one pair of enclosing quotes are removed.
    QString LireIni(const QString &section, const QString &cle) const;
    // Writes one value, creating the file, the section or the key as needed. The file is
    // rewritten atomically; false when nothing was written (unreadable file, a character with no
    // Windows-1252 byte, a name the format cannot hold, a failed write).
    bool EcrireIni(const QString &section, const QString &cle, const QString &valeur);

    // Every key of one section, read at once; empty values when the section is missing.
    Compte compte(const QString &section) const;
    // All section names, in file order.
    QStringList sections() const;
    // The accounts: sections whose "serveur" is not empty, in file order.
    QList<Compte> comptes() const;
    // At least one account is marked "OUI". False when the file is missing.
    bool ComptesAVerifier() const;
    // Creates or replaces the file with its header alone.
    bool CreerFichierConfiguration(const QDate &aujourdhui);

    // A name the format can hold as a section: no "[" or "]", no leading ";", not blank.
    static bool nomDeSectionValide(const QString &nom);

private:
    QString m_chemin;
};
