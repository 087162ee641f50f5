#pragma once

#include "check/DialogueImap.h"
#include "check/DialoguePop3.h"
#include "check/ResultatCompte.h"
#include "check/SessionCompte.h"
#include "store/FichierComptes.h"

#include <QObject>
#include <QString>
#include <functional>

class FabriqueIdentifiants;

// The check of one account in its protocol, POP3 or IMAP: what the check cycle and the test
// button run. The account signs in through the credentials source its file names, and the whole
// check, from the first question to its line, keeps within one time limit. They see its result,
// nothing of the protocol or of where the secret came from.
class DialogueCompte : public QObject
{
    Q_OBJECT

public:
    static const QString TexteProtocoleInconnu;

    explicit DialogueCompte(const FabriqueIdentifiants &identifiants, QObject *parent = nullptr);

    // Tests and benchmarks: see DialogueServeur.
    void setPort(quint16 port);
    // The limit of one account's whole check.
    void setDelaiMaximal(int millisecondes);
    // Tests move the clock by hand and call session().echeance().
    void setHorloge(std::function<qint64()> horloge) { m_session.setHorloge(std::move(horloge)); }
    SessionCompte &session() { return m_session; }
    // Tests trust an authority of their own; the program keeps the system's.
    void setAutorites(const QList<QSslCertificate> &autorites);
    // See DialogueServeur.
    void setNouveauxDemandes(bool demandes);

    // Starts the account's check; an unknown protocol or way of signing in ends it at once, with
    // nothing connected. A check still under way is dropped first.
    void demarrer(const Compte &compte);

    const ResultatCompte &resultat() const { return m_session.resultat(); }
    QString TexteResultat() const { return resultat().texte; }
    qint32 nombreMessages() const { return resultat().nombre; }
    bool compteLu() const { return resultat().compteLu(); }
    // After a refused certificate: what a user needs to decide.
    CertificatRefuse certificatRefuse() const;

Q_SIGNALS:
    void termine();

private:
    const FabriqueIdentifiants &m_identifiants;
    DialoguePop3 m_pop3;
    DialogueImap m_imap;
    SessionCompte m_session;
};
