#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

// A private Dovecot for one test program (tests/dovecot/serveur.sh), on free loopback ports:
// POP3 with STLS, POP3 over TLS, IMAP with STARTTLS and IMAP over TLS.
class DovecotTest
{
public:
    // 0 once it answers; 77 when Dovecot is not installed (the test is skipped); anything else
    // is a failure. The script's output goes to `sortie`.
    int demarrer(QString &sortie);
    // The script's output when stopping failed; empty once stopped, or when never started.
    QString arreter();
    // Stops the server and starts it again on the same ports, mailboxes untouched; the script's
    // output when that failed, empty otherwise.
    QString relancer();

    // A path in the server's folder ("tls/autorite.pem", "boites").
    QString chemin(const QString &nom) const { return m_dossier.filePath(nom); }

    // Set before demarrer(): sign-in by tokens that this introspection endpoint says are active,
    // through these SASL mechanisms ("" for OAUTHBEARER and XOAUTH2), and IMAP without SASL-IR in
    // its capabilities. An empty address leaves passwords alone.
    QUrl introspection;
    QString mecanismesOAuth2;
    bool imapSansSaslIr = false;

    // Set before demarrer() to listen there; those left at 0 are free ports chosen by it.
    quint16 port = 0;
    quint16 portTls = 0;
    quint16 portImap = 0;
    quint16 portImaps = 0;
    // Set before demarrer(): the server's certificate and key in place of its own for localhost.
    QString certificat;
    QString cle;

private:
    int script(const QStringList &arguments, QString &sortie) const;

    QTemporaryDir m_dossier;
    bool m_demarre = false;
};
