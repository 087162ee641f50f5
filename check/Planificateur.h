#pragma once

#include "check/AnnonceNouveaux.h"
#include "check/ConnexionsImmediates.h"
#include "store/FichierComptes.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class ConnexionInternet;
class DialogueCompte;
class FabriqueIdentifiants;
class Reglages;
class SommeilEtReseau;

// The check scheduler and the check cycle. It keeps the moment the next decision is due and asks
// for a single-shot timer set to it (attenteDemandee), whose handler is LancerVerification: nothing
// runs between two decisions. A decision is an information panel, or a pass over the accounts, one
// dialogue after the other, driven by the end of each dialogue (no waiting loop). It tells the
// notification window what to show through signals and knows nothing of widgets.
class Planificateur : public QObject
{
    Q_OBJECT

public:
    // Every account, in the cycle and in the immediate mode, gets its credentials from `identifiants`.
    Planificateur(ConnexionInternet &connexion, FichierComptes &comptes, Reglages &reglages,
                  const FabriqueIdentifiants &identifiants, QObject *parent = nullptr);
    ~Planificateur() override;

    // Tests use a loopback server and a short dialogue limit.
    DialogueCompte &dialogue() { return *m_dialogue; }
    // The immediate mode's connections; tests give them a clock and a loopback server.
    ConnexionsImmediates &immediat() { return m_immediat; }
    // The wall clock and a monotonic clock (which stands still while the computer sleeps), in
    // milliseconds; tests move them by hand. A clock changed forgets the previous look at both.
    void setHorloge(std::function<qint64()> horloge)
    {
        m_horloge = std::move(horloge);
        m_repere.reset();
    }
    void setHorlogeMonotone(std::function<qint64()> horloge)
    {
        m_horlogeMonotone = std::move(horloge);
        m_repere.reset();
    }

    // The wall clock ahead of the monotonic one by this much since the last look: the computer slept.
    static constexpr qint64 EcartDeReveilMs = 20000;
    // Where no service tells of a wake-up, the timer never waits longer than this, so that its
    // lateness shows a sleep within a minute; a connection found inactive is asked about at that
    // pace where no service tells of its return.
    static constexpr qint64 VeilleSansServiceMs = 60000;
    // The desktop's events that come within this time of each other (waking up, the network
    // back) make one check.
    static constexpr qint64 RegroupementMs = 1000;

    // Follows the desktop's word on sleep and network: a check right after each.
    void suivre(SommeilEtReseau &evenements);
    // The program starts: the first decision comes a second later.
    void demarrer();

    // The timer's handler: decides when the interval has run out or the counter is 0, otherwise
    // asks for the timer again. After the computer slept, or once the connection found inactive
    // comes back, it decides at once instead of waiting for the rest of the interval.
    void LancerVerification();
    // The desktop says the computer woke up, or that the network came back: a check at once
    // (within RegroupementMs), or right after the cycle under way.
    void apresReveil();
    void apresRetourDeLaConnexion();

    // "Vérifier les messages": checking resumes and decides at once.
    void verifierMaintenant();
    // "Désactiver la vérification": while false, the counter stands still, no timer runs and the
    // immediate mode's connections are closed.
    void setVerificationActive(bool active);
    bool VerificationActive() const { return m_verificationActive; }

    // The interval in seconds (the setting in minutes times 60); the counter is kept.
    void setIntervalleVerification(qint32 secondes);
    qint32 IntervalleVerification() const { return m_intervalleVerification; }
    // Seconds of the interval begun, from 1 right after a decision up to the interval; 0 when the
    // next decision comes at once, without waiting for the interval.
    qint32 CompteurVerification() const;
    qint32 TotalMessages() const { return m_totalMessages; }
    bool cycleEnCours() const { return m_cycleEnCours; }
    // The immediate mode follows the account file's IMAP accounts while its setting is on and
    // checking is active, and closes every connection otherwise; done at the end of each cycle,
    // and at once when the settings are saved.
    void suivreComptesImmediats();

Q_SIGNALS:
    // Both result lists are emptied at the start of a cycle.
    void listesVidees();
    // One result line and, at the same position in the hidden list, the url or "xxx".
    void ligneAjoutee(const QString &ligne, const QString &adresse);
    void cadresMasques();
    void cadreAffiche(int index);
    // A decision has ended: the slide's counter and phase start again.
    void decisionTerminee();
    // The window is to slide into view.
    void glissementDemande();
    // LancerVerification is wanted in this many milliseconds (a single-shot timer, restarted).
    void attenteDemandee(qint64 delaiMs);
    // Nothing to wait for: checking is suspended, or a cycle is under way.
    void attenteAnnulee();
    // The computer woke up: told by the desktop, or seen from the timer's lateness. What must
    // start again after a sleep (a connection kept open) listens here, whatever the source.
    void reveil();
    // The connection came back: told by the desktop, or found when asked.
    void connexionRevenue();

private:
    qint64 echeance() const;
    // Asks for the timer, or cancels it.
    void planifier();
    // Both clocks read against the previous look: the computer slept in between.
    bool sommeilConstate(qint64 maintenant);
    // The last decision found the connection inactive.
    bool connexionAttendue() const { return m_cadreVisible == 0 || m_cadreVisible == 2; }
    void verifierBientot();
    void decider();
    void afficherCadre(int index);
    void VerifierComptes();
    void verifierCompteSuivant();
    void finDialogue();
    void ajouterLigne(const QString &section, const QString &resultat, qint32 nombre);
    void finDecision();
    // A connection of the immediate mode read its account's count, or lost it: the line is
    // replaced at once, and the window slides in when the account has new messages.
    void resultatImmediat(const QString &section);

    ConnexionInternet &m_connexion;
    FichierComptes &m_comptes;
    Reglages &m_reglages;
    DialogueCompte *m_dialogue;

    bool m_verificationActive = true;
    qint32 m_intervalleVerification = 600;
    // The counter is 0: the next decision comes at m_echeanceImmediate, not at the interval's end.
    bool m_immediate = true;
    qint64 m_echeanceImmediate = 0;
    // When the counter was 1 (the end of the last decision, moved on by the time suspended).
    qint64 m_debutIntervalle = 0;
    // Since when the counter stands still (suspended, or a cycle under way); empty while it counts.
    std::optional<qint64> m_arret;
    // The desktop spoke during a cycle: another check follows it.
    bool m_verificationApresCycle = false;
    qint32 m_totalMessages = 0;
    bool m_cycleEnCours = false;
    // The panel shown by the last decision, -1 for none.
    int m_cadreVisible = -1;
    std::function<qint64()> m_horloge;
    std::function<qint64()> m_horlogeMonotone;
    // Both clocks at the previous look, for the timer's lateness; empty before the first.
    std::optional<std::pair<qint64, qint64>> m_repere;
    // The moment the timer was last asked for, empty when none runs.
    std::optional<qint64> m_attenteDemandee;
    bool m_sommeilSuivi = false;
    bool m_reseauSuivi = false;
    // The sections of the account file not yet reached by the cycle, and the one being checked.
    QStringList m_sectionsRestantes;
    QString m_sectionCourante;
    Compte m_compteCourant;
    // This cycle tells only what is new (the setting, read when the cycle starts).
    bool m_nouveauxSeulement = false;
    AnnonceNouveaux m_annonce;
    ConnexionsImmediates m_immediat;
    // The lines of the last cycle, kept to show them again when one of them changes.
    struct LigneCompte
    {
        QString section;
        // The account's name, with a star when it has a web address.
        QString nom;
        QString resultat;
        QString adresse;
        qint32 nombre = 0;
    };
    QList<LigneCompte> m_lignes;
    // The accounts whose connection read a count while a cycle was under way: their lines change
    // once it has ended.
    QStringList m_resultatsEnAttente;
};
