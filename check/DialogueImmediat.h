#pragma once

#include "check/DialogueImap.h"
#include "check/EtatBoite.h"

// The IMAP connection of the immediate mode, which stays open: login as every dialogue does,
// CAPABILITY, EXAMINE INBOX (read-only: nothing on the server changes), the count by STATUS,
// then IDLE. A new message, a removed one or a flag changed (EXISTS, EXPUNGE, FETCH), or an IDLE
// that the server ends, asks for the count again (lectureDemandee()); its owner, which paces the
// reads, has it read with relire(): DONE, STATUS, and IDLE anew. It ends only on a failure, or
// when the server offers no IDLE: then sansIdle() tells the account to stay with the periodic
// checks.
class DialogueImmediat : public DialogueImap
{
    Q_OBJECT

public:
    explicit DialogueImmediat(QObject *parent = nullptr);

    // The server is listening for news (IDLE under way).
    bool enVeille() const { return m_etape == Etape::Veille; }
    // The server does not offer IDLE, or refused it.
    bool sansIdle() const { return m_sansIdle; }
    // The count is read again now, IDLE ended first (a renewal, "Vérifier", or a read that the
    // server asked for whose turn has come), and IDLE starts anew.
    void relire();

Q_SIGNALS:
    // The inbox's unread messages, what tells new ones apart, and whether anything differs from
    // the connection's previous count (always for its first).
    void nombreLu(qint32 nombre, const EtatBoite &etat, bool change);
    // IDLE has begun: the server tells the inbox's news from now on.
    void veilleCommencee();
    // The server told of a change, or ended the IDLE: the count is to be read again.
    void lectureDemandee();

private:
    // Repos: no command under way, the read asked for waits for relire().
    enum class Etape { Capacites, Examen, Statut, Veille, Attente, Fin, Repos, Deconnexion };

    void connecte() override;
    void reponseALaCommande(const QByteArray &reponse) override;
    void commandeTerminee(bool acceptee) override;
    void suiteDemandee() override;
    void echecLiaison(const QString &texte) override;

    void envoyer(const QByteArray &commande, Etape etape);
    bool changeLaBoite(const QByteArray &reponse);
    void lireLeNombre();
    void annoncerLeNombre();
    void finirLaVeille();
    void abandonner();

    Etape m_etape = Etape::Capacites;
    bool m_idleOffert = false;
    bool m_sansIdle = false;
    // The server told of a change while a command was under way: asked for once it has ended.
    bool m_changementSignale = false;
    // relire() came while IDLE was starting: it ends as soon as the server has accepted it.
    bool m_relireDesLaVeille = false;
    // The inbox's size as this connection's EXISTS told it; none before the first.
    std::optional<quint32> m_nombreConnu;
    std::optional<StatutBoite> m_statut;
    std::optional<StatutBoite> m_statutPrecedent;
};
