#pragma once

#include "store/Trousseau.h"

// The desktop's keyring through Qt's keychain library, which picks what the system offers: the
// Secret Service (or KWallet) on Linux, the credential store on Windows. Never a plain file.
class TrousseauSysteme : public Trousseau
{
public:
    void lire(const QString &cle, QObject *contexte, Suite suite) override;
    void ecrire(const QString &cle, const QString &secret, QObject *contexte, Suite suite) override;
    void effacer(const QString &cle, QObject *contexte, Suite suite) override;
};
