#pragma once

#include "auth/SourceIdentifiants.h"
#include "check/DialogueServeur.h"
#include "check/ResultatCompte.h"
#include "store/FichierComptes.h"

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>


// Signs one account in and runs its dialogue under one time limit, counted from the start: the
// credentials from the account's source (keyring, token memory, desktop service), then the
// connection and the dialogue. A stage still under way when the limit passes ends the account
// with that stage's own line. A token the server refuses is renewed once, where the source can.
// The moments come from the injected clock; one timer is set to the limit, and tests call its
// handler, echeance(), after moving the clock.
class SessionCompte : public QObject
{
    Q_OBJECT

public:
    explicit SessionCompte(QObject *parent = nullptr);
    ~SessionCompte() override;

    void setDelaiMaximal(int millisecondes) { m_delaiMaximal = millisecondes; }
    void setHorloge(std::function<qint64()> horloge) { m_horloge = std::move(horloge); }

    // Asks `source` for the account's credentials, then starts `dialogue` with them; ends with
    // termine(), from inside this call when the source answers at once with a reason it cannot.
    // A session under way is dropped first. The dialogue stays the caller's.
    void demarrer(const Compte &compte, std::unique_ptr<SourceIdentifiants> source, DialogueServeur &dialogue);
    void abandonner();
    // A connection that stays open has signed in and read its count: the limit no longer runs,
    // and no renewal can need the source any more.
    void leverDelai();
    // The timer's handler: the limit reached ends the stage under way.
    void echeance();

    // The dialogue's result once it has spoken to the server, otherwise why it could not.
    const ResultatCompte &resultat() const;
    // The dialogue that spoke to the server; none when the account ended before.
    DialogueServeur *dialogueParle() const { return m_aParle ? m_dialogue.data() : nullptr; }
    // Something of the account's secrets is still held: its source (which may keep the file's
    // password or refresh token) or the account's own copy of them. Tests check that none
    // outlives the sign-in.
    bool gardeUnSecret() const { return m_source || !m_compte.passe.isEmpty() || !m_compte.jeton.isEmpty(); }

Q_SIGNALS:
    void termine();

private:
    enum class Etape { Aucune, Identifiants, Dialogue };

    void demanderIdentifiants(bool renouveler);
    void identifiantsRecus(const Identifiants &identifiants);
    void finDuDialogue();
    void terminerSansDialogue(const ResultatCompte &resultat);
    void finir();
    // The source goes, later: its own answer may be under way.
    void lacherSource();
    qint64 restantMs() const;

    std::function<qint64()> m_horloge;
    int m_delaiMaximal;
    qint64 m_debut = 0;
    QTimer m_minuterie;
    std::unique_ptr<SourceIdentifiants> m_source;
    QPointer<DialogueServeur> m_dialogue;
    QMetaObject::Connection m_connexionDialogue;
    // Without its password and refresh token: the source gives what the dialogue sends.
    Compte m_compte;
    bool m_renouvele = false;
    Etape m_etape = Etape::Aucune;
    bool m_aParle = false;
    ResultatCompte m_resultatSansDialogue;
};
