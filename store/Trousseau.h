#pragma once

#include <QObject>
#include <QString>
#include <functional>

// The desktop's keyring (Secret Service or KWallet, the system's credential store on Windows),
// where the passwords live when the user asks for it. Every answer comes later, through the
// event loop, never from inside the call; it is dropped when `contexte` is gone by then.
class Trousseau
{
public:
    enum class Etat {
        Reussi,
        // No entry under this key to read. Removing one that is not there may answer either.
        Absent,
        // Locked, refused, gone, or no keyring at all; `detail` gives the keyring's reason.
        Inaccessible,
    };
    struct Reponse
    {
        Etat etat = Etat::Inaccessible;
        // What was read, for a successful read only.
        QString secret;
        QString detail;
    };
    using Suite = std::function<void(const Reponse &)>;

    virtual ~Trousseau() = default;

    virtual void lire(const QString &cle, QObject *contexte, Suite suite) = 0;
    // Creates or replaces the entry; Reussi only once the keyring confirmed it stored the secret.
    virtual void ecrire(const QString &cle, const QString &secret, QObject *contexte, Suite suite) = 0;
    virtual void effacer(const QString &cle, QObject *contexte, Suite suite) = 0;
};
