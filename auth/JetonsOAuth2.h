#pragma once

#include "auth/ParametresOAuth2.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSslCertificate>
#include <QString>
#include <functional>
#include <optional>

struct Compte;
class FichierComptes;
struct ReponseJeton;
class Trousseau;

// The access tokens of the accounts that sign in by authorization (OAuth2): kept in memory only,
// for the run, and each renewed from its account's refresh token when it has expired or when the
// server refused it. A refresh token that the provider rotates replaces the stored one at once, in
// the account file or in the keyring, wherever the old one was: the old one stops working. A
// write that fails is the account's error until one succeeds: it is made again at the next
// request, since the next run would present a token the provider no longer takes.
class JetonsOAuth2 : public QObject
{
    Q_OBJECT

public:
    // The authorization settings of a provider entry, by its id; nothing when there are none.
    using ParametresDe = std::function<std::optional<ParametresOAuth2>(const QString &idFournisseur)>;
    // The access token to send, or the result text saying why there is none.
    struct Reponse
    {
        QString jetonAcces;
        QString texteErreur;
    };
    using Suite = std::function<void(const Reponse &)>;

    static const QString TexteAutorisationExpiree;
    static const QString TexteServiceInjoignable;
    static const QString TexteServiceEnErreur;
    static const QString TexteFournisseurSansAutorisation;
    static const QString TexteSansIdentifiantApplication;
    static const QString TexteJetonNonEnregistre;

    // A token this close to its end is renewed first: it must outlive the dialogue.
    static constexpr qint64 MargeSecondes = 60;

    JetonsOAuth2(FichierComptes &comptes, ParametresDe parametres, QObject *parent = nullptr);
    ~JetonsOAuth2() override;

    // Tests trust an authority of their own; the program keeps the system's.
    void setAutorites(const QList<QSslCertificate> &autorites) { m_autorites = autorites; }

    // The account's access token: the one in memory while it lasts, unless `renouveler` (the
    // server refused it), otherwise a new one from `jetonRafraichissement`, asked within
    // `delaiMaximal` milliseconds. `trousseau` holds the account's refresh token; none when the
    // account file does. `suite` gets the answer, from inside this call when memory has it, and
    // never once `contexte` is gone; the renewal goes on without it, so that a rotated refresh
    // token is stored all the same. The answer waits for that storing: a failure is the answer.
    void demander(const Compte &compte, const QString &jetonRafraichissement, Trousseau *trousseau, bool renouveler,
                  int delaiMaximal, QObject *contexte, Suite suite);

    // The refresh token that an approval's `jetonDonne` became for this account through the
    // provider's rotations in this run; `jetonDonne` itself when nothing replaced it. The accounts
    // page tests an approval before it is saved, and saves this one.
    QString rafraichissementActuel(const Compte &compte, const QString &jetonDonne) const;

private:
    // What storing the current refresh token came to.
    enum class Enregistrement {
        Fait,
        // The file or keyring holds another approval's token, or none (the account removed or
        // moved meanwhile): not this approval's place any more.
        SansObjet,
        Echoue,
    };
    struct JetonEnMemoire
    {
        QString acces;
        // Never reached when the server did not say how long the token lasts: it serves until
        // refused.
        QDeadlineTimer fin;
        // The refresh token of the approval it came from, as given (before any rotation), the
        // last one known to be stored (older than the current one after a failed write), and the
        // one to use now (the same without rotation): a stored one that is none of them belongs
        // to a new approval.
        QString rafraichissementDonne;
        QString rafraichissementEnregistre;
        QString rafraichissementActuel;

        bool deLApprobation(const QString &rafraichissement) const
        {
            return rafraichissement == rafraichissementDonne || rafraichissement == rafraichissementEnregistre
                   || rafraichissement == rafraichissementActuel;
        }
        // How storing the current token ends without a write, given `enPlace`, the token where
        // the account keeps it; nothing when it is to be written over it.
        std::optional<Enregistrement> finSansEcriture(const QString &enPlace) const
        {
            if (enPlace == rafraichissementActuel)
                return Enregistrement::Fait;
            if (!deLApprobation(enPlace))
                return Enregistrement::SansObjet;
            return std::nullopt;
        }
    };
    struct Attente
    {
        QPointer<QObject> contexte;
        Suite suite;
    };

    // `depart`: the approval's tokens when the renewal starts; its current one is sent.
    void renouveler(const Compte &compte, const ParametresOAuth2 &parametres, const JetonEnMemoire &depart,
                    Trousseau *trousseau, int delaiMaximal);
    void renouvellementRepondu(const Compte &compte, const JetonEnMemoire &depart, Trousseau *trousseau,
                               const ReponseJeton &reponse);
    // Stores the current refresh token of the account's approval where the account keeps it
    // (`trousseau`, or the file without one) unless it is there already, only over one of the
    // approval's own tokens; then answers the callers waiting.
    void enregistrer(const Compte &compte, Trousseau *trousseau);
    void enregistrementFini(const Compte &compte, const JetonEnMemoire &jeton, Enregistrement issue);
    void repondre(const QString &cle, const Reponse &reponse);

    FichierComptes &m_comptes;
    ParametresDe m_parametres;
    QList<QSslCertificate> m_autorites;
    // By the account's key in the keyring, which names it whole.
    QHash<QString, JetonEnMemoire> m_jetons;
    // The callers waiting for a renewal or a storing under way, by the same key: one at a time for
    // an account, since a second renewal with a rotated refresh token would be refused.
    QHash<QString, QList<Attente>> m_attentes;
};
