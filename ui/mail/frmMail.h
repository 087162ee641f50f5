#pragma once

#include "auth/FabriqueIdentifiants.h"
#include "check/Planificateur.h"
#include "plateforme/ActionProgramme.h"
#include "ui/mail/Glissement.h"

#include <QTimer>
#include <QWidget>
#include <array>

class EtiquetteCliquable;
class IconeNotification;
class QFrame;
class QListWidget;
class Services;
class frmOptions;

// The notification window, the program's main window: it waits beyond the right edge of the
// screen, slides in with the results of the last check (or an information panel), holds, and
// slides out. It owns the check clock (a single-shot timer set when the scheduler asks), the tray
// icon and its menu.
class frmMail : public QWidget
{
    Q_OBJECT

public:
    // Twips.
    static constexpr int Largeur = 3255;
    static constexpr int Hauteur = 1900;
    static constexpr int MargeBasse = 500;
    // From this wait on, Timer1 keeps whole seconds only.
    static constexpr qint64 AttenteLongueMs = 20000;

    explicit frmMail(Services &services, QWidget *parent = nullptr);
    ~frmMail() override;

    Planificateur &planificateur() { return m_planificateur; }
    IconeNotification &iconeNotification() { return *m_iconeNotification; }

    // The display time, in ticks of Timer2.
    void setDureeAffichage(qint32 ticks) { m_glissement.setDureeAffichage(ticks); }
    qint32 DureeAffichage() const { return m_glissement.DureeAffichage(); }
    qint32 CompteurAffichage() const { return m_glissement.CompteurAffichage(); }
    bool FenetreArrivee() const { return m_glissement.FenetreArrivee(); }

    // Sets the captions of mnuDemarrer and lblMessagerie from the stored mail program name.
    void MettreAJourLibellesMessagerie();
    // mnuDemarrer's caption.
    QString libelleMessagerie() const;
    void LancerMessagerie(const QString &ligneCommande);
    // An action asked by a second start: exactly what the menu's item does.
    void executerAction(ActionProgramme action);
    // Follows what an options window saves: the mail program's captions, the display time, the
    // check interval (the running counters go on, only the limits they count to change) and the
    // immediate mode.
    void suivreOptions(const frmOptions &options);

    // Timer1 fires when the scheduler asked; Timer2 is the slide's 100 ms step, running only
    // while the window moves or holds.
    void Timer1_Timer();
    void Timer2_Timer();

Q_SIGNALS:
    // The user has confirmed that he quits: the program ends.
    void dechargee();

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;
    void closeEvent(QCloseEvent *evenement) override;
    void contextMenuEvent(QContextMenuEvent *evenement) override;

private:
    void construireControles();
    void construireCadre(int index, const QString &explication, const QString &secondeLigne,
                         int gaucheSecondeLigne, int gaucheLien, const QString &infoBulleLien);
    void connecterPlanificateur();
    void attendre(qint64 delaiMs);
    void connecterMenu();
    void Form_Load();
    void Form_Unload();
    void Form_KeyDown(int touche);
    void mnuVerifier_Click();
    void mnuDemarrer_Click();
    void mnudesactiver_Click();
    void mnuParametres_Click();
    void mnuAide_Click();
    void mnuApropos_Click();
    void mnuQuitter_Click();
    void imgFermer_Click();
    void lblQuitter_Click(int index);
    void lblQuitter_MouseMove(int index);
    void cadre_MouseMove();
    void lstMessages_Click(int index);
    void afficherCadre(int index);
    void masquerCadres();
    void viderListes();
    void ajouterLigne(const QString &ligne, const QString &adresse);
    void JouerSon();
    void placerHorizontalement();
    int largeurEcran() const;

    Services &m_services;
    FabriqueIdentifiants m_identifiants;
    Planificateur m_planificateur;
    Glissement m_glissement;
    // Named children, so that tests can hold the real clock still and call the handlers.
    QTimer Timer1;
    QTimer Timer2;
    int m_hautEnTwips = 0;

    IconeNotification *m_iconeNotification;
    EtiquetteCliquable *imgFermer = nullptr;
    EtiquetteCliquable *imgMessagerie = nullptr;
    EtiquetteCliquable *lblMessagerie = nullptr;
    std::array<QListWidget *, 2> lstMessages{};
    std::array<QFrame *, 4> cadre{};
    std::array<EtiquetteCliquable *, 4> lblQuitter{};
};
