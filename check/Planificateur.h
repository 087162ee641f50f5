#pragma once

#include "check/AnnonceNouveaux.h"
#include "check/ConnexionsImmediates.h"
#include "store/FichierComptes.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

class ConnexionInternet;
class DialogueCompte;
class Reglages;
class Trousseau;

// The check scheduler and the check cycle. LancerVerification runs once a second; when the
// interval has run out it decides: an information panel, or a pass over the accounts, one POP3
// dialogue after the other, driven by the end of each dialogue (no waiting loop). It tells the
// notification window what to show through signals and knows nothing of widgets.
class Planificateur : public QObject
{
    Q_OBJECT

public:
    Planificateur(ConnexionInternet &connexion, FichierComptes &comptes, Reglages &reglages,
                  Trousseau &trousseau, QObject *parent = nullptr);
    ~Planificateur() override;

    // Tests use a loopback server and a short dialogue limit.
    DialogueCompte &dialogue() { return *m_dialogue; }
    // The immediate mode's connections; tests give them a clock and a loopback server.
    ConnexionsImmediates &immediat() { return m_immediat; }
    // The wall clock in milliseconds; tests move it by hand.
    void setHorloge(std::function<qint64()> horloge) { m_horloge = std::move(horloge); }

    // A tick this late after the previous one means the computer slept.
    static constexpr qint64 EcartDeReveilMs = 20000;

    // The one-second tick. After the computer slept, or once the connection found inactive comes
    // back, it decides at once instead of waiting for the rest of the interval.
    void LancerVerification();

    // "Vérifier les messages": checking resumes and the next tick decides.
    void verifierMaintenant();
    // "Désactiver la vérification": while false, ticks count nothing and the immediate mode's
    // connections are closed.
    void setVerificationActive(bool active);
    bool VerificationActive() const { return m_verificationActive; }

    // The interval in seconds (the setting in minutes times 60); the counter is kept.
    void setIntervalleVerification(qint32 secondes) { m_intervalleVerification = secondes; }
    qint32 IntervalleVerification() const { return m_intervalleVerification; }
    qint32 CompteurVerification() const { return m_compteurVerification; }
    qint32 TotalMessages() const { return m_totalMessages; }
    bool cycleEnCours() const { return m_cycleEnCours; }
    // The immediate mode follows the account file's IMAP accounts while its setting is on and
    // checking is active, and closes every connection otherwise; done at the end of each cycle,
    // and at once when the settings are saved.
    void suivreComptesImmediats();

public Q_SLOTS:
    // The computer woke up or the network came back: the immediate mode's connections reopen.
    void reouvrirConnexions() { m_immediat.reouvrirConnexions(); }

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

private:
    // The computer woke up, or the connection came back: the check is due now.
    bool verificationAttendue();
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
    Trousseau &m_trousseau;
    DialogueCompte *m_dialogue;

    bool m_verificationActive = true;
    qint32 m_intervalleVerification = 600;
    qint32 m_compteurVerification = 0;
    qint32 m_totalMessages = 0;
    bool m_cycleEnCours = false;
    // The panel shown by the last decision, -1 for none.
    int m_cadreVisible = -1;
    std::function<qint64()> m_horloge;
    // When the previous tick came; 0 before the first.
    qint64 m_dernierTic = 0;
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
