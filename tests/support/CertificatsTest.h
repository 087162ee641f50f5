#pragma once

#include <QByteArray>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QString>
#include <QTemporaryDir>

// The certificates of tests/tls/certificats.sh, made afresh in a temporary folder of their own
// and loaded: a test authority and three server identities, one good and two bad.
class CertificatsTest
{
public:
    CertificatsTest();

    // The script ran and every file loaded; erreur() says why not.
    bool valide() const { return m_erreur.isEmpty(); }
    QString erreur() const { return m_erreur; }
    // Where the .pem and .key files are.
    QString dossier() const { return m_dossier.path(); }

    QSslCertificate autorite() const { return m_autorite; }

    // Certificate and private key, for a QSslSocket in server mode.
    // localhost and 127.0.0.1, signed by autorite().
    QSslConfiguration serveurLocal() const { return m_local; }
    // autre.exemple.invalid only, signed by autorite(): the wrong name for 127.0.0.1.
    QSslConfiguration serveurAutreNom() const { return m_autreNom; }
    // localhost and 127.0.0.1, signed by itself.
    QSslConfiguration serveurAutoSigne() const { return m_autoSigne; }

    // The SHA-256 digest of the server's certificate (32 bytes): the account file's "empreinte"
    // is its hexadecimal form.
    static QByteArray empreinte(const QSslConfiguration &serveur);

private:
    QByteArray lire(const QString &fichier);
    QSslCertificate certificat(const QString &nom);
    QSslConfiguration serveur(const QString &nom);
    void noterErreur(const QString &texte);

    QTemporaryDir m_dossier;
    QString m_erreur;
    QSslCertificate m_autorite;
    QSslConfiguration m_local;
    QSslConfiguration m_autreNom;
    QSslConfiguration m_autoSigne;
};
