#pragma once

#include "check/DialogueImap.h"
#include "check/EtatBoite.h"

// The IMAP connection of the immediate mode, which stays open: login as every dialogue does,
// CAPABILITY, EXAMINE INBOX (read-only: nothing on the server changes), the count by STATUS,
// then IDLE. A new message, a removed one or a flag changed (EXISTS, EXPUNGE, FETCH) ends the
// IDLE (DONE), the count is read again and IDLE starts anew. It ends only on a failure, or when
// the server offers no IDLE: then sansIdle() tells the account to stay with the periodic checks.
class DialogueImmediat : public DialogueImap
{
    Q_OBJECT

public:
    explicit DialogueImmediat(QObject *parent = nullptr);

    // The server is listening for news (IDLE under way).
    bool enVeille() const { return m_etape == Etape::Veille; }
    // The server does not offer IDLE, or refused it.
    bool sansIdle() const { return m_sansIdle; }
    // The count is read again at once, and IDLE starts anew (a renewal, or "Vérifier").
    void relire();

Q_SIGNALS:
    // The inbox's unread messages, and what tells new ones apart.
    void nombreLu(qint32 nombre, const EtatBoite &etat);
    // IDLE has begun: the server tells the inbox's news from now on.
    void veilleCommencee();

private:
    enum class Etape { Capacites, Examen, Statut, Veille, Attente, Fin, Deconnexion };

    void connecte() override;
    void reponseALaCommande(const QByteArray &reponse) override;
    void commandeTerminee(bool acceptee) override;
    void suiteDemandee() override;
    void echecLiaison(const QString &texte) override;

    void envoyer(const QByteArray &commande, Etape etape);
    void lireLeNombre();
    void finirLaVeille();
    void abandonner();

    Etape m_etape = Etape::Capacites;
    bool m_idleOffert = false;
    bool m_sansIdle = false;
    // The inbox changed while the count was being read: it is read again before IDLE.
    bool m_aRelire = false;
    std::optional<StatutBoite> m_statut;
};
