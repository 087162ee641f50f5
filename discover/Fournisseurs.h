#pragma once

#include "auth/ParametresOAuth2.h"
#include "store/ConnexionCompte.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

struct DossiersProgramme;
struct ReglageTrouve;

// How a provider's published settings reach one of its servers.
struct ServeurFournisseur
{
    QString serveur;
    quint16 port = 0;
    ConnexionCompte::Securite securite = ConnexionCompte::Securite::Ssl;
    // The user name with the placeholders %EMAILADDRESS% and %EMAILLOCALPART%.
    QString utilisateur;
};

// One entry of a providers file.
struct Fournisseur
{
    QString id;
    QString nom;
    QString source;       // where its settings were read
    QStringList domaines; // the address domains it serves, in lower case
    QStringList mx;       // host-name suffixes of its mail exchangers, in lower case
    bool oauth2Seulement = false;
    std::optional<ServeurFournisseur> imap;
    std::optional<ServeurFournisseur> pop3;
    // How the program signs in by authorization, and to which servers its tokens may go; nothing
    // when the entry does not say.
    std::optional<ParametresOAuth2> oauth2;
};

// The known providers: the file shipped with the program, then the user's own file of the same
// form, whose entries replace the shipped ones of the same id and add new ones. The form is
// {"fournisseurs": [ ... ]}; keys it does not know are ignored, and a file that breaks it
// anywhere is ignored whole, with a message on the error output.
class Fournisseurs
{
public:
    Fournisseurs() = default;
    explicit Fournisseurs(QList<Fournisseur> liste);

    // The shipped file, then the user's; a missing user's file is no fault. The same path twice
    // (the portable layout keeps both beside the executable) is read once.
    static Fournisseurs charger(const QString &fichierLivre, const QString &fichierUtilisateur);
    // A provider's authorization settings by its id, from the program's two files read again at
    // each call, so that a corrected file counts without a restart; nothing when it has none.
    static std::function<std::optional<ParametresOAuth2>(const QString &idFournisseur)>
    autorisations(const DossiersProgramme &dossiers);
    // The entries of one file's text; nothing when it breaks the form, with the reason in `erreur`.
    static std::optional<QList<Fournisseur>> lire(const QByteArray &texte, QString &erreur);

    // The user's entries first, then the shipped ones that they do not replace.
    const QList<Fournisseur> &liste() const { return m_liste; }
    // The provider that serves this domain (in lower case); nothing when none does.
    std::optional<Fournisseur> pourDomaine(const QString &domaine) const;
    // The entry of this id; nothing when none has it.
    std::optional<Fournisseur> parId(const QString &id) const;
    // The provider whose authorization these settings need: the known one that gave them, when it
    // takes no password and has authorization settings; nothing otherwise.
    std::optional<Fournisseur> autorisantPour(const ReglageTrouve &reglage) const;

private:
    QList<Fournisseur> m_liste;
};
