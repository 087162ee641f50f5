#pragma once

#include "auth/SourceIdentifiants.h"
#include "store/FichierComptes.h"

#include <QPointer>
#include <memory>

class JetonsOAuth2;
class Trousseau;

// An account that signs in by authorization: its refresh token (from the file or the keyring,
// through the source given) buys an access token from the token memory, which keeps it while it
// lasts, renews it when asked, and stores at once a refresh token the provider rotates.
class SourceJetonOAuth2 : public SourceIdentifiants
{
    Q_OBJECT

public:
    // `rafraichissement` gives the refresh token; `trousseauDuJeton` is the keyring that holds
    // it, none when the account file does.
    SourceJetonOAuth2(const Compte &compte, std::unique_ptr<SourceIdentifiants> rafraichissement,
                      Trousseau *trousseauDuJeton, JetonsOAuth2 &jetons, QObject *parent = nullptr);
    ~SourceJetonOAuth2() override;

    void demander(bool renouveler, int delaiMs, Suite suite) override;
    void abandonner() override;
    bool renouvelable() const override { return true; }
    QString texteDelaiDepasse() const override;

private:
    void demanderJeton(const QString &rafraichissement, bool renouveler, int delaiMs, const Suite &suite);

    const Compte m_compte;
    std::unique_ptr<SourceIdentifiants> m_rafraichissement;
    Trousseau *m_trousseauDuJeton;
    JetonsOAuth2 &m_jetons;
    // Stands for the token asked for: gone, its answer reaches nobody.
    QPointer<QObject> m_attenteJeton;
};
