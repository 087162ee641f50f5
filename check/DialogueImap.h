#pragma once

#include "check/DialogueServeur.h"
#include "check/ReponseStatutImap.h"

#include <QList>

// One IMAP dialogue with the server of one account: STARTTLS first when the account asks for
// it, then LOGIN (or, with a bearer token, CAPABILITY and AUTHENTICATE OAUTHBEARER or XOAUTH2),
// STATUS of the inbox and LOGOUT; the count is the inbox's unread messages. It
// never selects a mailbox, never fetches and never changes a flag: every message keeps its
// state.
class DialogueImap : public DialogueServeur
{
    Q_OBJECT

public:
    // A reply line, CR LF included; greetings that list capabilities stay well within it.
    static constexpr qsizetype LongueurMaximaleLigne = 8192;
    // A whole response, its literals included: a STATUS answer is a few dozen bytes.
    static constexpr qsizetype LongueurMaximaleReponse = 65536;

    explicit DialogueImap(QObject *parent = nullptr);

    bool gardeUnSecret() const override { return DialogueServeur::gardeUnSecret() || !m_morceauxRestants.isEmpty(); }

protected:
    // A response that begins with this word, in capitals, in whatever case the server wrote it.
    static bool commencePar(const QByteArray &texte, const QByteArray &debut);
    // The login was accepted: this dialogue reads the inbox's status and logs out. A dialogue
    // that stays connected goes its own way from here, with envoyerCommande().
    virtual void connecte();
    // A command of such a dialogue: what the server answers comes to the three functions below.
    void envoyerCommande(const QByteArray &commande);
    // An untagged response, without its "* "; a BYE ends the dialogue before reaching here.
    virtual void reponseALaCommande(const QByteArray &) {}
    virtual void commandeTerminee(bool) {}
    // The server's go-ahead ("+") that no piece of a command waited for.
    virtual void suiteDemandee() {}

private:
    enum class Etape { Accueil, StartTls, Capacites, Connexion, Authentification, Statut, Deconnexion, Commande };

    void commencer() override;
    void oublierLesReponses() override;
    void traiterLigne(const QByteArray &ligne) override;
    void chiffrementEtabli() override;
    void echecLiaison(const QString &texte) override;
    std::optional<QByteArray> encoder(const QString &texte) const override;
    void oublierLesSecrets() override;

    void litteralRecu(const QByteArray &octets);
    void traiterReponse(const QByteArray &reponse);
    void reponseNonEtiquetee(const QByteArray &reponse);
    void reponseEtiquetee(bool acceptee);
    // Sends a command, made of several pieces when it carries literals: each piece after the
    // first waits for the server's go-ahead ("+").
    void envoyer(const QByteArray &commande, Etape etape, const QList<QByteArray> &suite = {});
    void seConnecter();
    void sAuthentifier();
    void lireCapacites(const QByteArray &reponse);
    void lireStatut(const QByteArray &reponse);
    void terminerAvecLeStatut();

    Etape m_etape = Etape::Accueil;
    int m_numeroCommande = 0;
    QByteArray m_etiquette;
    // The pieces of the command under way still to send; LOGIN's or AUTHENTICATE's carry a secret.
    QList<QByteArray> m_morceauxRestants;
    // The response being put together from its lines and literals, each literal written in
    // it as a quoted string: its size counts here only.
    QByteArray m_reponse;
    std::optional<StatutBoite> m_statut;
    // What follows the status word of the last tagged response: a refusal's code opens it.
    QByteArray m_codeDeRefus;
    // What the last CAPABILITY said: the SASL mechanisms, and whether a first message may ride
    // on the command (SASL-IR).
    QList<QByteArray> m_mecanismes;
    bool m_saslIr = false;
};
