#pragma once

#include "check/DialogueImap.h"
#include "check/DialoguePop3.h"

#include <QObject>
#include <QString>

struct Compte;

// The dialogue with an account's server in the account's protocol, POP3 or IMAP: what the check
// cycle and the test button run. They see a count or an error text, nothing of the protocol.
class DialogueCompte : public QObject
{
    Q_OBJECT

public:
    static const QString TexteProtocoleInconnu;

    explicit DialogueCompte(QObject *parent = nullptr);

    // Tests and benchmarks: see DialogueServeur.
    void setPort(quint16 port);
    void setDelaiMaximal(int millisecondes);
    // Tests trust an authority of their own; the program keeps the system's.
    void setAutorites(const QList<QSslCertificate> &autorites);
    // See DialogueServeur.
    void setNouveauxDemandes(bool demandes);

    // Starts a dialogue in the account's protocol; an unknown protocol ends it at once, with
    // nothing connected. A dialogue still under way is dropped first.
    void demarrer(const Compte &compte);

    QString TexteResultat() const;
    qint32 nombreMessages() const;
    bool compteLu() const;
    EtatBoite etatBoite() const;
    // After a refused certificate: what a user needs to decide.
    CertificatRefuse certificatRefuse() const;

Q_SIGNALS:
    void termine();

private:
    DialoguePop3 m_pop3;
    DialogueImap m_imap;
    // The protocol of the last dialogue; none when its protocol was unknown.
    DialogueServeur *m_actif = nullptr;
};
