#include "ui/mail/frmMail.h"

#include "check/DialogueCompte.h"
#include "discover/Fournisseurs.h"
#include "plateforme/ConnexionInternet.h"
#include "plateforme/Dialogues.h"
#include "plateforme/EtiquetteCliquable.h"
#include "plateforme/Horloge.h"
#include "plateforme/Polices.h"
#include "plateforme/RecevoirAvantLesControles.h"
#include "plateforme/Services.h"
#include "plateforme/SortieSon.h"
#include "plateforme/Twips.h"
#include "store/FichierComptes.h"
#include "store/Reglages.h"
#include "ui/about/frmApropos.h"
#include "ui/mail/FenetreMailAccessible.h"
#include "ui/mail/IconeNotification.h"
#include "ui/mail/LancementMessagerie.h"
#include "ui/options/frmOptions.h"

#include <QAccessible>
#include <QAction>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <algorithm>
#include <limits>

namespace {

const QColor GrisClair(0xE0, 0xE0, 0xE0);
const QColor BleuClair(0xC0, 0xC0, 0xFF);

void colorer(QWidget *controle, QPalette::ColorRole role, const QColor &couleur)
{
    QPalette palette = controle->palette();
    palette.setColor(role, couleur);
    controle->setPalette(palette);
}

// A line from (x1, y1) to (x2, y2), in twips, one pixel thick.
void tracerLigne(QWidget *parent, const QString &nom, int x1, int y1, int x2, int y2,
                 const QColor &couleur)
{
    auto *trait = new QFrame(parent);
    trait->setObjectName(nom);
    trait->setAutoFillBackground(true);
    colorer(trait, QPalette::Window, couleur);
    Twips::placer(trait, x1, y1, x2 - x1 + Twips::ParPixel, y2 - y1 + Twips::ParPixel);
}

QLabel *etiquette(QWidget *parent, const QString &nom, const QString &texte, const QFont &police,
                  const QString &infoBulle = QString())
{
    auto *label = new QLabel(texte, parent);
    label->setObjectName(nom);
    label->setFont(police);
    label->setToolTip(infoBulle);
    return label;
}

// A picture that acts on a click, stretched over its place; its tooltip names it.
EtiquetteCliquable *image(QWidget *parent, const QString &nom, const QString &fichier, const QString &infoBulle)
{
    auto *controle = new EtiquetteCliquable(parent);
    controle->setObjectName(nom);
    controle->setPixmap(QPixmap(fichier));
    controle->setScaledContents(true);
    controle->setToolTip(infoBulle);
    return controle;
}

// A hand-edited time too large for its count stops at the largest one instead of wrapping.
qint32 multiplierSansDebordement(int valeur, int facteur)
{
    const qint64 produit = qint64(valeur) * facteur;
    return qint32(std::clamp<qint64>(produit, std::numeric_limits<qint32>::min(),
                                     std::numeric_limits<qint32>::max()));
}

QRect zoneEcran()
{
    return QGuiApplication::primaryScreen()->geometry();
}

}

frmMail::frmMail(Services &services, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint
                          | Qt::X11BypassWindowManagerHint)
    , m_services(services)
    , m_identifiants(services.reglages(), services.trousseau(), services.jetons(),
                     Fournisseurs::autorisations(services.dossiers()))
    , m_planificateur(services.connexion(), services.comptes(), services.reglages(), m_identifiants)
    , m_glissement(Largeur)
    , Timer1(this)
    , Timer2(this)
    , m_iconeNotification(new IconeNotification(this))
{
    // Before anything asks how assistive technologies see the window.
    [[maybe_unused]] static const bool fabriqueInstallee = [] {
        QAccessible::installFactory(interfaceFenetreMail);
        return true;
    }();
    setObjectName(QStringLiteral("frmMail"));
    setWindowTitle(QStringLiteral("Vigipost"));
    setWindowIcon(IconeNotification::imageProduit());
    // Sliding in must not take the keyboard from what the user is doing.
    setAttribute(Qt::WA_ShowWithoutActivating);
    setAutoFillBackground(true);
    colorer(this, QPalette::Window, Qt::black);
    colorer(this, QPalette::WindowText, Qt::white);
    Timer1.setObjectName(QStringLiteral("Timer1"));
    Timer2.setObjectName(QStringLiteral("Timer2"));
    // Set to the moment the scheduler asks for: nothing runs between two decisions.
    Timer1.setSingleShot(true);
    Timer2.setInterval(100);
    connect(&Timer1, &QTimer::timeout, this, &frmMail::Timer1_Timer);
    connect(&Timer2, &QTimer::timeout, this, &frmMail::Timer2_Timer);

    construireControles();
    connecterPlanificateur();
    connecterMenu();
    Form_Load();
}

frmMail::~frmMail() = default;

void frmMail::construireControles()
{
    tracerLigne(this, QStringLiteral("Line1(2)"), 0, 0, 3240, 0, GrisClair);
    tracerLigne(this, QStringLiteral("Line1(4)"), 0, 0, 0, 1800, GrisClair);
    tracerLigne(this, QStringLiteral("Line1(5)"), 3210, 0, 3210, 1800, GrisClair);
    tracerLigne(this, QStringLiteral("Line1(3)"), -15, 1815, 3225, 1815, GrisClair);
    const QColor bordure = palette().color(QPalette::Active, QPalette::Mid);
    tracerLigne(this, QStringLiteral("Line1(0)"), 0, 300, 3240, 300, bordure);
    tracerLigne(this, QStringLiteral("Line1(1)"), 0, 1440, 3180, 1440, bordure);

    QLabel *titre = etiquette(this, QStringLiteral("Label2(1)"), QStringLiteral("Vigipost"), Tahoma(9, true));
    colorer(titre, QPalette::WindowText, BleuClair);
    Twips::placer(titre, 120, 60, 915, 210);
    QLabel *fermer = etiquette(this, QStringLiteral("Label2(0)"), QStringLiteral("Fermer"), Tahoma(8.25),
                               QStringLiteral("Fermer la fenêtre"));
    Twips::placer(fermer, 2355, 60, 510, 195);

    for (int index = 0; index < int(lstMessages.size()); ++index) {
        lstMessages[index] = new QListWidget(this);
        lstMessages[index]->setObjectName(QStringLiteral("lstMessages(%1)").arg(index));
    }
    lstMessages[0]->setFont(Tahoma(8.25));
    lstMessages[0]->setFrameShape(QFrame::NoFrame);
    colorer(lstMessages[0], QPalette::Base, Qt::black);
    colorer(lstMessages[0], QPalette::Text, Qt::yellow);
    lstMessages[0]->viewport()->setCursor(Qt::PointingHandCursor);
    lstMessages[0]->setToolTip(QStringLiteral("Liste des messages reçus"));
    Twips::placer(lstMessages[0], 60, 360, 3075, 1005);
    // Below the window's bottom edge: never seen nor reached, it only holds each line's address.
    Twips::placer(lstMessages[1], 120, 3300, 3075, 1080);
    lstMessages[1]->setFocusPolicy(Qt::NoFocus);
    cacherAuxAidesTechniques(lstMessages[1]);
    lstMessages[0]->setAccessibleName(lstMessages[0]->toolTip());
    connect(lstMessages[0], &QListWidget::itemClicked, this, [this] { lstMessages_Click(0); });

    // Made after the results, which so come first to the keyboard when the window is activated:
    // a key pressed then must not send the window away.
    imgFermer = image(this, QStringLiteral("imgFermer"), QStringLiteral(":/icons/fermer.png"),
                      QStringLiteral("Fermer la fenêtre"));
    Twips::placer(imgFermer, 2880, 30, 315, 315);
    connect(imgFermer, &EtiquetteCliquable::clic, this, &frmMail::imgFermer_Click);

    imgMessagerie = image(this, QStringLiteral("imgMessagerie"), QStringLiteral(":/icons/messagerie.png"),
                          QStringLiteral("Démarrer le programme de messagerie"));
    Twips::placer(imgMessagerie, 60, 1440, 435, 435);
    connect(imgMessagerie, &EtiquetteCliquable::clic, this, &frmMail::mnuDemarrer_Click);

    lblMessagerie = new EtiquetteCliquable(this);
    lblMessagerie->setObjectName(QStringLiteral("lblMessagerie"));
    lblMessagerie->setFont(Tahoma(8.25));
    lblMessagerie->setToolTip(QStringLiteral("Démarrer le programme de messagerie"));
    // Wider than the 2100 twips of the layout: the stand-in fonts would cut the default caption.
    Twips::placer(lblMessagerie, 540, 1560, 2640, 195);
    connect(lblMessagerie, &EtiquetteCliquable::clic, this, &frmMail::mnuDemarrer_Click);
    // The picture and its caption do the same: one stop of the Tab key for both.
    imgMessagerie->setFocusProxy(lblMessagerie);

    construireCadre(0,
                    QStringLiteral("Ce programme requiert qu'une connexion Internet existe réellement "
                                   "sur votre ordinateur. Celui-ci n'est pas configuré. Ce programme "
                                   "ne peut donc pas vérifier vos messages"),
                    QStringLiteral("Cliquez          pour quitter le programme."), 60, 660,
                    QStringLiteral("Quitter le programme"));
    construireCadre(1,
                    QStringLiteral("Il n'existe aucun compte ou ceux-ci ne sont pas activés pour être "
                                   "vérifiés. Cliquez sur Options dans le menu ou..."),
                    QStringLiteral("Cliquez          pour modifier les options."), 120, 720,
                    QStringLiteral("Modifier les options"));
    construireCadre(2,
                    QStringLiteral("Il existe une connexion Internet mais, celle-ci n'est pas active. "
                                   "Vous ne pouvez donc pas vérifier vos messages sur vos comptes."),
                    QStringLiteral("Cliquez        pour activer votre connexion."), 60, 645,
                    QStringLiteral("Activer la connexion Internet"));
    construireCadre(3,
                    QStringLiteral("Le fichier de configuration est introuvable. Celui-ci devrait se "
                                   "trouver dans le dossier du programme. Cliquez sur Options dans le "
                                   "menu ou ci-dessous pour resaisir tous les comptes."),
                    QStringLiteral("Cliquez          pour modifier les options."), 120, 720,
                    QStringLiteral("Modifier les options"));

    RecevoirAvantLesControles(this);
}

void frmMail::construireCadre(int index, const QString &explication, const QString &secondeLigne,
                              int gaucheSecondeLigne, int gaucheLien, const QString &infoBulleLien)
{
    auto *panneau = new QFrame(this);
    cadre[index] = panneau;
    panneau->setObjectName(QStringLiteral("cadre(%1)").arg(index));
    panneau->setAutoFillBackground(true);
    colorer(panneau, QPalette::Window, palette().color(QPalette::ToolTipBase));
    colorer(panneau, QPalette::WindowText, palette().color(QPalette::ToolTipText));
    panneau->setMouseTracking(true);
    panneau->hide();

    const QString infoBulle = QStringLiteral("Message d'information");
    QLabel *texte = etiquette(panneau, QStringLiteral("lblInformation"), explication, Tahoma(8.25), infoBulle);
    texte->setWordWrap(true);
    texte->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Twips::placer(texte, 60, 120, 3015, 1035);
    QLabel *ligne = etiquette(panneau, QStringLiteral("lblInformation"), secondeLigne, Tahoma(8.25), infoBulle);
    Twips::placer(ligne, gaucheSecondeLigne, 1200, 3075 - gaucheSecondeLigne, 195);
    // Moving over the texts is moving over the panel: the move reaches the panel.
    texte->setMouseTracking(true);
    ligne->setMouseTracking(true);

    auto *lien = new EtiquetteCliquable(panneau);
    lblQuitter[index] = lien;
    lien->setObjectName(QStringLiteral("lblQuitter(%1)").arg(index));
    lien->setText(QStringLiteral("ICI"));
    lien->setFont(Tahoma(8.25));
    lien->setToolTip(infoBulleLien);
    colorer(lien, QPalette::WindowText, Qt::blue);
    lien->setMouseTracking(true);
    Twips::placer(lien, gaucheLien, 1200, 225, 195);
    connect(lien, &EtiquetteCliquable::clic, this, [this, index] { lblQuitter_Click(index); });
}

void frmMail::connecterPlanificateur()
{
    connect(&m_planificateur, &Planificateur::listesVidees, this, &frmMail::viderListes);
    connect(&m_planificateur, &Planificateur::ligneAjoutee, this, &frmMail::ajouterLigne);
    connect(&m_planificateur, &Planificateur::cadresMasques, this, &frmMail::masquerCadres);
    connect(&m_planificateur, &Planificateur::cadreAffiche, this, &frmMail::afficherCadre);
    connect(&m_planificateur, &Planificateur::attenteDemandee, this, &frmMail::attendre);
    connect(&m_planificateur, &Planificateur::attenteAnnulee, &Timer1, &QTimer::stop);
    connect(&m_planificateur, &Planificateur::decisionTerminee, this, [this] { m_glissement.recommencer(); });
    connect(&m_planificateur, &Planificateur::glissementDemande, this, [this] {
        // Other windows may have come above since the last time.
        raise();
        Timer2.start();
    });
}

void frmMail::connecterMenu()
{
    const IconeNotification &icone = *m_iconeNotification;
    connect(icone.mnuVerifier(), &QAction::triggered, this, &frmMail::mnuVerifier_Click);
    connect(icone.mnuDemarrer(), &QAction::triggered, this, &frmMail::mnuDemarrer_Click);
    connect(icone.mnudesactiver(), &QAction::triggered, this, &frmMail::mnudesactiver_Click);
    connect(icone.mnuParametres(), &QAction::triggered, this, &frmMail::mnuParametres_Click);
    connect(icone.mnuAide(), &QAction::triggered, this, &frmMail::mnuAide_Click);
    connect(icone.mnuApropos(), &QAction::triggered, this, &frmMail::mnuApropos_Click);
    connect(icone.mnuQuitter(), &QAction::triggered, this, &frmMail::mnuQuitter_Click);
}

void frmMail::Form_Load()
{
    Timer1.stop();
    // A fixed size: whatever resizes the window, it keeps its size.
    setFixedSize(Twips::enPixels(Largeur), Twips::enPixels(Hauteur));
    m_hautEnTwips = Twips::depuisPixels(zoneEcran().height()) - Hauteur - MargeBasse;
    m_glissement.sortir(largeurEcran());
    placerHorizontalement();

    FichierComptes &comptes = m_services.comptes();
    if (!Services::FichierExiste(comptes.chemin()))
        comptes.CreerFichierConfiguration(m_services.horloge().aujourdhui());
    MettreAJourLibellesMessagerie();
    m_planificateur.setVerificationActive(true);
    m_iconeNotification->mnudesactiver()->setChecked(false);
    const Reglages &reglages = m_services.reglages();
    m_planificateur.setIntervalleVerification(
        multiplierSansDebordement(reglages.lireEntier(CleReglage::TempsVerification), 60));
    setDureeAffichage(multiplierSansDebordement(reglages.lireEntier(CleReglage::TempsAffichage), 10));

    Timer2.stop();
    m_planificateur.demarrer();
    m_iconeNotification->ajouter();
    Services::MettreAuPremierPlan(this, true);
}

void frmMail::Form_Unload()
{
    Timer1.stop();
    Timer2.stop();
    m_iconeNotification->retirer();
    hide();
    Q_EMIT dechargee();
}

void frmMail::closeEvent(QCloseEvent *evenement)
{
    // Only the quit action ends the program.
    evenement->ignore();
}

void frmMail::contextMenuEvent(QContextMenuEvent *evenement)
{
    // Where the desktop has no notification area, the icon's menu is reached from here.
    m_iconeNotification->mnuPrincipal()->popup(evenement->globalPos());
}

bool frmMail::eventFilter(QObject *objet, QEvent *evenement)
{
    switch (evenement->type()) {
    case QEvent::KeyPress: {
        const int touche = static_cast<QKeyEvent *>(evenement)->key();
        if (touche == Qt::Key_F1 || touche == Qt::Key_F2) {
            Form_KeyDown(touche);
            return true;
        }
        // Enter on a result line does what a click on it does.
        if (objet == lstMessages[0] && (touche == Qt::Key_Return || touche == Qt::Key_Enter)) {
            lstMessages_Click(0);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonPress:
        // Out of the window manager's hands, the window takes the keyboard itself when the user
        // clicks it, so that F1 and F2 reach it.
        activateWindow();
        break;
    case QEvent::MouseMove:
        for (int index = 0; index < int(cadre.size()); ++index) {
            if (objet == lblQuitter[index]) {
                // Kept from the panel, which would take the underline away again.
                lblQuitter_MouseMove(index);
                return true;
            }
            if (objet == cadre[index])
                cadre_MouseMove();
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(objet, evenement);
}

void frmMail::Form_KeyDown(int touche)
{
    if (touche == Qt::Key_F1)
        mnuAide_Click();
    else if (touche == Qt::Key_F2)
        mnuApropos_Click();
}

void frmMail::attendre(qint64 delaiMs)
{
    // A second more or less matters nowhere in a wait this long: the system may group wake-ups.
    Timer1.setTimerType(delaiMs >= AttenteLongueMs ? Qt::VeryCoarseTimer : Qt::CoarseTimer);
    Timer1.start(int(std::min<qint64>(delaiMs, std::numeric_limits<int>::max())));
}

void frmMail::Timer1_Timer()
{
    m_planificateur.LancerVerification();
}

void frmMail::Timer2_Timer()
{
    switch (m_glissement.avancer(largeurEcran())) {
    case Glissement::Etape::Arrivee:
        JouerSon();
        break;
    case Glissement::Etape::Terminee:
        Timer2.stop();
        break;
    case Glissement::Etape::Arrivant:
    case Glissement::Etape::Attente:
        break;
    }
    placerHorizontalement();
}

void frmMail::JouerSon()
{
    const QString son = m_services.reglages().lire(CleReglage::Son);
    if (!son.isEmpty() && Services::FichierExiste(son) && m_services.son().nombreSorties() >= 1)
        m_services.son().jouer(son);
}

void frmMail::imgFermer_Click()
{
    m_glissement.sortir(largeurEcran());
    Timer2.stop();
    placerHorizontalement();
}

void frmMail::placerHorizontalement()
{
    const QRect ecran = zoneEcran();
    move(ecran.x() + Twips::enPixels(m_glissement.gauche()), ecran.y() + Twips::enPixels(m_hautEnTwips));
}

int frmMail::largeurEcran() const
{
    return Twips::depuisPixels(zoneEcran().width());
}

void frmMail::viderListes()
{
    lstMessages[0]->clear();
    lstMessages[1]->clear();
}

void frmMail::ajouterLigne(const QString &ligne, const QString &adresse)
{
    lstMessages[0]->addItem(ligne);
    lstMessages[1]->addItem(adresse);
}

void frmMail::masquerCadres()
{
    for (QFrame *panneau : cadre)
        panneau->hide();
}

void frmMail::afficherCadre(int index)
{
    Twips::placer(cadre[index], 0, 300, Largeur, 1515);
    cadre[index]->raise();
    cadre[index]->show();
}

void frmMail::lblQuitter_Click(int index)
{
    switch (index) {
    case 0:
        mnuQuitter_Click();
        break;
    case 2:
        m_services.connexion().ActiverConnexion();
        break;
    default:
        mnuParametres_Click();
        break;
    }
}

void frmMail::lblQuitter_MouseMove(int index)
{
    cadre_MouseMove();
    lblQuitter[index]->souligner(true);
}

void frmMail::cadre_MouseMove()
{
    for (EtiquetteCliquable *lien : lblQuitter)
        lien->souligner(false);
}

void frmMail::lstMessages_Click(int index)
{
    if (index == 0) {
        const int ligne = lstMessages[0]->currentRow();
        if (ligne < 0)
            return;
        lstMessages[1]->setCurrentRow(ligne);
        lstMessages_Click(1);
        return;
    }
    const QListWidgetItem *entree = lstMessages[1]->currentItem();
    if (!entree || entree->text() == QLatin1String("xxx"))
        return;
    const QString adresse = entree->text();
    if (Services::AdresseValide(adresse)) {
        m_services.OuvrirAdresseInternet(adresse, this);
        return;
    }
    m_services.dialogues().message(this, QStringLiteral("L' URL associée au compte est incorrecte.\r\nURL: ")
                                             + adresse);
}

void frmMail::MettreAJourLibellesMessagerie()
{
    m_iconeNotification->mnuDemarrer()->setText(LibelleMessagerie(m_services.reglages()));
    lblMessagerie->setText(QStringLiteral("<- ") + libelleMessagerie());
}

QString frmMail::libelleMessagerie() const
{
    return m_iconeNotification->mnuDemarrer()->text();
}

void frmMail::LancerMessagerie(const QString &ligneCommande)
{
    DemarrerMessagerie(m_services, libelleMessagerie(), ligneCommande, this);
}

void frmMail::executerAction(ActionProgramme action)
{
    switch (action) {
    case ActionProgramme::Verifier:
        m_iconeNotification->mnuVerifier()->trigger();
        break;
    case ActionProgramme::Options:
        m_iconeNotification->mnuParametres()->trigger();
        break;
    case ActionProgramme::Quitter:
        m_iconeNotification->mnuQuitter()->trigger();
        break;
    }
}

void frmMail::mnuVerifier_Click()
{
    m_iconeNotification->mnudesactiver()->setChecked(false);
    Timer2.stop();
    m_planificateur.verifierMaintenant();
}

void frmMail::mnuDemarrer_Click()
{
    LancerMessagerie(LigneCommandeMessagerie(m_services.reglages()));
}

void frmMail::mnudesactiver_Click()
{
    m_planificateur.setVerificationActive(!m_iconeNotification->mnudesactiver()->isChecked());
}

void frmMail::mnuParametres_Click()
{
    frmOptions::afficher(m_services, [this](const frmOptions &options) { suivreOptions(options); });
}

void frmMail::suivreOptions(const frmOptions &options)
{
    connect(&options, &frmOptions::messagerieEnregistree, this, &frmMail::MettreAJourLibellesMessagerie);
    connect(&options, &frmOptions::parametresEnregistres, this,
            [this](qint32 dureeAffichage, qint32 intervalleVerification) {
                setDureeAffichage(dureeAffichage);
                m_planificateur.setIntervalleVerification(intervalleVerification);
                m_planificateur.suivreComptesImmediats();
            });
}

void frmMail::mnuAide_Click()
{
    m_services.AfficherAide(QStringLiteral("aide.htm"), this);
}

void frmMail::mnuApropos_Click()
{
    frmApropos::afficher(m_services, this);
}

void frmMail::mnuQuitter_Click()
{
    // Placed over this window, the question would open beneath it (it stays above every managed
    // window) or out of view with it: it stands alone, in the middle of the screen.
    if (m_services.dialogues().question(nullptr, QStringLiteral("Êtes-vous sûr(e) de vouloir quitter Vigipost ?")))
        Form_Unload();
}
