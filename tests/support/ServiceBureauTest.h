#pragma once

#include <QDBusVirtualObject>
#include <QProcess>
#include <QString>
#include <QtTest>

// The desktop's online accounts service played by python3-dbusmock (tests/bureau/
// comptes_en_ligne.py) on the private session bus of tests/trousseau/session.sh, never the user's.
class DovecotTest;

class ServiceBureauTest
{
public:
    ~ServiceBureauTest();

    // python3-dbusmock is installed.
    static bool disponible();
    // For a test program that checks against the server too: starts the Dovecot; 77 when it or
    // dbusmock is missing (the test is skipped), 0 once it answers, anything else is a failure.
    static int preparer(DovecotTest &dovecot, QString &sortie);
    // The files under `dossier`, at any depth, that hold `secret`.
    static QStringList fichiersContenant(const QString &dossier, const QString &secret);

    // Starts the service and returns once it owns its name; false (with the reason in `sortie`)
    // when it does not come up.
    bool demarrer(QString &sortie);
    // Stops the service and returns once it has left the bus.
    void arreter();

    // The mock's methods (see the template); the object path, or "" when the call failed.
    QString ajouterCompte(const QString &identifiant, const QString &fournisseur, const QString &adresse,
                          const QString &utilisateur, bool ssl, bool starttls, const QString &genre,
                          const QString &secret, const QString &hote = QStringLiteral("127.0.0.1"));
    // The desktop's IMAP password account of Dovecot's user "trois", over STARTTLS on 127.0.0.1.
    QString ajouterCompteTrois(const QString &identifiant);
    // RetirerCompte, RefuserIdentifiants, DemanderAttention, AccepterErreursCertificat, AbimerJeton,
    // RetirerImap, AjouterMotDePasse: true once done.
    bool appeler(const QString &methode, const QString &identifiant);
    // How many times the account was asked this method; -1 when the mock could not say.
    int nombreAppels(const QString &identifiant, const QString &methode);

private:
    QProcess m_service;
};

// The service's name held by a connection of the test's own that takes every call and never
// answers, for as long as it lives; the fake service must be stopped first.
class ServiceBureauMuet : public QDBusVirtualObject
{
public:
    ServiceBureauMuet();
    ~ServiceBureauMuet() override;

    // The name is held and the calls are taken.
    bool pret() const { return m_pret; }
    int appels() const { return m_appels; }

    QString introspect(const QString &) const override { return {}; }
    bool handleMessage(const QDBusMessage &, const QDBusConnection &) override;

private:
    bool m_pret = false;
    int m_appels = 0;
};
