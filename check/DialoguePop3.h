#pragma once

#include "check/DialogueServeur.h"

// One POP3 dialogue with the server of one account: STLS first when the account asks for it,
// then USER, PASS, STAT, and the count. It never reads, lists or deletes a message.
class DialoguePop3 : public DialogueServeur
{
    Q_OBJECT

public:
    // The longest reply line POP3 allows, CR LF included.
    static constexpr qsizetype LongueurMaximaleLigne = 512;

    explicit DialoguePop3(QObject *parent = nullptr);

    // The step of the dialogue; 4 once it has ended.
    qint16 EtatSession() const { return enCours() ? m_etatSession : qint16(4); }

private:
    void commencer() override;
    void traiterLigne(const QByteArray &ligne) override;
    void chiffrementEtabli() override;
    std::optional<QByteArray> encoder(const QString &texte) const override;

    void reponseStls(const QByteArray &ligne);
    void envoyer(const QByteArray &commande, qint16 etatSuivant);
    void lireStat(const QByteArray &ligne);

    // STLS was sent and its reply is awaited; the greeting's EtatSession 0 holds meanwhile.
    bool m_stlsEnvoye = false;
    qint16 m_etatSession = 0;
};
