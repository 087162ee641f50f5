#pragma once

#include "auth/Identifiants.h"
#include "check/LiaisonServeur.h"
#include "check/MessagesSasl.h"
#include "check/ResultatCompte.h"
#include "store/ConnexionCompte.h"
#include "store/FichierComptes.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <optional>


// What every protocol's dialogue with an account's server shares: the connection beneath it,
// the checks made before anything is connected, and the end, with one result text and a count.
// A protocol is a small state machine on the lines that the connection delivers.
class DialogueServeur : public QObject
{
    Q_OBJECT

public:
    static constexpr int DelaiMaximalParDefaut = LiaisonServeur::DelaiMaximalParDefaut;

    static const QString TexteStlsRefuse;
    static const QString TexteJetonRefuse;
    static const QString TexteSansConnexionParAutorisation;

    ~DialogueServeur() override;

    // Tests and benchmarks that talk to one loopback server send every account to its port;
    // 0 (the program's case) keeps each account's own.
    void setPort(quint16 port) { m_portImpose = port; }
    void setDelaiMaximal(int millisecondes) { m_liaison.setDelaiMaximal(millisecondes); }
    LiaisonServeur &liaison() { return m_liaison; }
    const LiaisonServeur &liaison() const { return m_liaison; }
    // The next dialogues also ask what tells new messages apart (the new-message mode).
    void setNouveauxDemandes(bool demandes) { m_nouveauxDemandes = demandes; }

    // Starts a dialogue with the account's server and user name over the connection its security
    // settings ask for, signing in with what its credentials source gave: the password, or a
    // bearer token through SASL. It ends with termine(), which comes at once (from inside this
    // call) when a setting is not valid or when the user name or password cannot be sent: then
    // nothing is connected. A dialogue still under way is dropped first.
    void demarrer(const Compte &compte, const Identifiants &identifiants);
    // The same with the password the account file holds.
    void demarrer(const Compte &compte) { demarrer(compte, Identifiants::passe(compte.passe)); }
    // The account's time limit passed while the dialogue was under way: it ends as when the
    // server goes silent.
    void expirer() { echecLiaison(LiaisonServeur::TexteSansReponse); }
    // Drops the dialogue under way without an end: the connection closes, and nothing of the
    // credentials stays.
    void interrompre();

    const ResultatCompte &resultat() const { return m_resultat; }
    QString TexteResultat() const { return m_resultat.texte; }
    qint32 nombreMessages() const { return m_resultat.nombre; }
    bool compteLu() const { return m_resultat.compteLu(); }
    const EtatBoite &etatBoite() const { return m_resultat.etat; }
    // The dialogue ended because the server refused the bearer token.
    bool jetonRefuse() const { return m_jetonRefuse; }
    // A password, a token or a message carrying one is still held. Each is let go once sent, and
    // all at the end of the dialogue: tests check that none outlives its use.
    virtual bool gardeUnSecret() const { return !m_passe.isEmpty() || !m_jeton.isEmpty(); }

Q_SIGNALS:
    // The dialogue has ended and the connection is closed.
    void termine();

protected:
    // `longueurMaximaleLigne` counts the CR LF.
    DialogueServeur(qsizetype longueurMaximaleLigne, QObject *parent);

    // The connection is asked for: the protocol starts from its first step.
    virtual void commencer() = 0;
    // Forgets all that the server's replies have taught: done when a dialogue starts, and when
    // the connection turns encrypted, since nothing said in clear before can be trusted.
    virtual void oublierLesReponses() = 0;
    virtual void traiterLigne(const QByteArray &ligne) = 0;
    // The STARTTLS handshake asked through the connection has succeeded.
    virtual void chiffrementEtabli() = 0;
    // The connection failed or timed out; by default the dialogue ends with its text.
    virtual void echecLiaison(const QString &texte);
    // The bytes of a user name or password as this protocol sends them; nothing when the text
    // cannot go on the wire.
    virtual std::optional<QByteArray> encoder(const QString &texte) const = 0;
    // Overwrites and lets go of every secret held, at the dialogue's end or when it is dropped;
    // a protocol adds those of its own.
    virtual void oublierLesSecrets();
    // The password or token given has been put into what is sent: it is let go.
    void oublierIdentifiants();

    void terminer(const QString &texte, ResultatCompte::Erreur erreur = ResultatCompte::Erreur::Serveur);
    void terminerJetonRefuse();
    // The end with a count, and what else was learnt of the mailbox.
    void terminerAvecCompte(ResultatCompte::Decompte decompte, qint32 nombre, const EtatBoite &etat = {});
    bool nouveauxDemandes() const { return m_nouveauxDemandes; }
    bool enCours() const { return m_enCours; }
    ConnexionCompte::Securite securite() const { return m_securite; }
    const QByteArray &utilisateur() const { return m_utilisateur; }
    const QByteArray &passe() const { return m_passe; }
    // The dialogue signs in with a token.
    bool parJeton() const { return m_parJeton; }
    // The client's SASL message with the token.
    QByteArray messageJeton(MecanismeSasl mecanisme) const;

    LiaisonServeur m_liaison;

private:
    void conclure(const ResultatCompte &resultat);

    quint16 m_portImpose = 0;
    ConnexionCompte::Securite m_securite = ConnexionCompte::Securite::Aucune;
    QByteArray m_utilisateur;
    QByteArray m_passe;
    QByteArray m_jeton;
    bool m_parJeton = false;
    QString m_hote;
    quint16 m_port = 0;
    bool m_jetonRefuse = false;
    ResultatCompte m_resultat;
    bool m_nouveauxDemandes = false;
    bool m_enCours = false;
};
