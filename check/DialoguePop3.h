#pragma once

#include "check/DialogueServeur.h"

// One POP3 dialogue with the server of one account: STLS first when the account asks for it,
// then USER and PASS (or, with a bearer token, CAPA and AUTH OAUTHBEARER or XOAUTH2), STAT, and
// the count; in the new-message mode, UIDL after it for the messages'
// unique ids. It never reads or deletes a message.
class DialoguePop3 : public DialogueServeur
{
    Q_OBJECT

public:
    // The longest reply line POP3 allows, CR LF included.
    static constexpr qsizetype LongueurMaximaleLigne = 512;
    // The longest command, CR LF included (RFC 2449): a longer first SASL message waits for the
    // server's go-ahead instead of riding on AUTH.
    static constexpr qsizetype LongueurMaximaleCommande = 255;
    // Room for a mailbox of 200 000 messages and more; beyond, the ids are not kept.
    static constexpr qsizetype NombreMaximalIdentifiants = 300000;
    // The longest unique id POP3 allows: the list's memory stays bounded by the count alone.
    static constexpr qsizetype LongueurMaximaleIdentifiant = 70;

    explicit DialoguePop3(QObject *parent = nullptr);

    bool gardeUnSecret() const override { return DialogueServeur::gardeUnSecret() || !m_messageEnAttente.isEmpty(); }

    // The step of the dialogue; 4 once it has ended.
    qint16 EtatSession() const { return enCours() ? m_etatSession : qint16(4); }

private:
    void commencer() override;
    void oublierLesReponses() override;
    void traiterLigne(const QByteArray &ligne) override;
    void chiffrementEtabli() override;
    void echecLiaison(const QString &texte) override;
    std::optional<QByteArray> encoder(const QString &texte) const override;
    void oublierLesSecrets() override;

    void reponseStls(const QByteArray &ligne);
    // USER, or CAPA first with a token.
    void seConnecter();
    void traiterSasl(const QByteArray &ligne);
    void sAuthentifier();
    void envoyer(const QByteArray &commande, qint16 etatSuivant);
    void lireStat(const QByteArray &ligne);
    void lireUidl(const QByteArray &ligne);
    // The count is known: the dialogue ends with it, with the ids when the list was whole.
    void terminerAvecLeCompte(std::optional<QSet<QByteArray>> identifiants);

    // STLS was sent and its reply is awaited; the greeting's EtatSession 0 holds meanwhile.
    bool m_stlsEnvoye = false;
    qint16 m_etatSession = 0;
    // With a token: CAPA sent, its list being read, then AUTH sent and its exchange under way.
    enum class Sasl { Aucune, Capacites, ListeCapacites, Authentification } m_sasl = Sasl::Aucune;
    QList<QByteArray> m_mecanismes;
    // The first SASL message, when it waits for the server's go-ahead.
    QByteArray m_messageEnAttente;
    // After STAT, in the new-message mode: UIDL sent, then its list being read.
    enum class Uidl { Aucun, Envoye, Liste } m_uidl = Uidl::Aucun;
    qint32 m_nombreLu = 0;
    QSet<QByteArray> m_identifiants;
};
