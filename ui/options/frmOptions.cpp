/*
 * Builds the options window by hand. On the left is a coloured strip with one icon and one caption
 * per page, and the help and quit buttons. Beside it, the three page frames are stacked at the
 * same place. Pages, cadre, imgOptions and lblOptions share one index, the Page enum, so a
 * selector click, the help button and the styling code all reach the same entry. Every page switch
 * goes through imgOptions_Click, which hides all frames, shows one and restyles the captions. The
 * constructor creates the pages, then the widgets, then the connections, and only then loads the
 * data.
 */
#include "ui/options/frmOptions.h"

#include "plateforme/Polices.h"
#include "plateforme/Services.h"
#include "plateforme/Twips.h"
#include "ui/about/frmApropos.h"
#include "ui/options/ControlesPage.h"
#include "ui/options/PageComptes.h"
#include "ui/options/PageMessagerie.h"
#include "ui/options/PageParametres.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QShortcut>
#include <algorithm>

namespace {

// One entry per selector: its icon resource, caption, tooltip, and the help page opened for it.
struct DescriptionPage
{
    QString image;
    QString libelle;
    QString infobulle;
    QString aide;
    // The icon's left, top, width and height, and the label's top, in twips.
    std::array<int, 4> icone;
    int hautEtiquette;
};

// Indexed by the Page enum in the same order as cadre, so entry 2 is the parameters page and its
// help is parametres.htm.
const std::array<DescriptionPage, 3> Pages = {{
    {QStringLiteral(":/icons/comptes.png"), QStringLiteral("Comptes"), QStringLiteral("Options: comptes"), QStringLiteral("comptes.htm"),
     {360, 270, 570, 570}, 855},
    {QStringLiteral(":/icons/messagerie.png"), QStringLiteral("Messagerie"), QStringLiteral("Options: messagerie"), QStringLiteral("messagerie.htm"),
     {360, 1320, 570, 570}, 1800},
    {QStringLiteral(":/icons/parametres.png"), QStringLiteral("Paramètres"), QStringLiteral("Options: paramètres"), QStringLiteral("parametres.htm"),
     {420, 2400, 510, 525}, 2940},
}};

// Background of the selector strip, followed by the caption colour of an ordinary page and of the
// current page.
const QColor CouleurBandeau(0, 128, 128);
const QColor CouleurSelecteur(255, 255, 255);
const QColor CouleurSelecteurCourant(255, 255, 0);

}

void frmOptions::afficher(Services &services, const std::function<void(const frmOptions &)> &suivre)
{
    // A QPointer clears itself when the window it points to is destroyed at the end of the call
    // below. The next call then builds a new window instead of raising a dead one.
    static QPointer<frmOptions> ouverte;
    if (ouverte) {
        ouverte->raise();
        ouverte->activateWindow();
        return;
    }
    // Lives on the stack for the whole modal loop; exec returns only once the window is closed.
    frmOptions options(services);
    // Called before exec, so the caller's connections to the saved signals exist before any page
    // can save.
    suivre(options);
    ouverte = &options;
    options.exec();
}

frmOptions::frmOptions(Services &services)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint
                           | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint)
    , m_services(services)
{
    setFont(Tahoma(8.25));
    setFixedSize(Twips::enPixels(6270), Twips::enPixels(5445));

    // The accounts page comes first because the parameters page is given a reference to it at
    // construction.
    pageComptes = new PageComptes(services, this);
    pageMessagerie = new PageMessagerie(services, this);
    pageParametres = new PageParametres(services, *pageComptes, this);
    // Fixed order matching Page, on which pageVisible, imgOptions_Click and eventFilter rely.
    cadre = {pageComptes, pageMessagerie, pageParametres};
    construire();

    // Mouse tracking lets moves made with no button pressed reach eventFilter as MouseMove events.
    for (QFrame *page : cadre) {
        page->setMouseTracking(true);
        page->installEventFilter(this);
    }
    // Bouton is filled by construire, so these connections must come after it. Index 0 is Aide and
    // 1 is Quitter.
    for (int index = 0; index < int(Bouton.size()); ++index)
        connect(Bouton[index], &QPushButton::clicked, this, [this, index] { Bouton_Click(index); });
    for (const Qt::Key touche : {Qt::Key_F1, Qt::Key_F2}) {
        // A window-wide shortcut: the window sees the key before the control that has the focus.
        connect(new QShortcut(QKeySequence(touche), this), &QShortcut::activated, this,
                [this, touche] { Form_KeyDown(touche); });
    }
    // When the parameters page reports that there are no accounts, the window switches to the
    // accounts page.
    connect(pageParametres, &PageParametres::comptesManquants, this, [this] { imgOptions_Click(Comptes); });
    connect(pageMessagerie, &PageMessagerie::messagerieEnregistree, this, &frmOptions::messagerieEnregistree);
    connect(pageParametres, &PageParametres::parametresEnregistres, this, &frmOptions::parametresEnregistres);

    // Last, because loading and page switching use every widget built above.
    Form_Load();
}

void frmOptions::construire()
{
    // The background strip behind the selectors, 1275 twips wide, filled with CouleurBandeau.
    auto *bandeau = new QLabel(this);
    bandeau->setAutoFillBackground(true);
    QPalette couleurs = bandeau->palette();
    couleurs.setColor(QPalette::Window, CouleurBandeau);
    bandeau->setPalette(couleurs);
    Twips::placer(bandeau, 60, 60, 1275, 5310);

    for (int index = 0; index < int(Pages.size()); ++index) {
        const DescriptionPage &page = Pages[index];
        imgOptions[index] = new EtiquetteCliquable(this);
        imgOptions[index]->setPixmap(QPixmap(page.image));
        imgOptions[index]->setAlignment(Qt::AlignCenter);
        imgOptions[index]->setToolTip(page.infobulle);
        Twips::placer(imgOptions[index], page.icone[0], page.icone[1], page.icone[2], page.icone[3]);
        connect(imgOptions[index], &EtiquetteCliquable::clic, this, [this, index] { imgOptions_Click(index); });

        lblOptions[index] = new EtiquetteCliquable(page.libelle, this);
        lblOptions[index]->setAlignment(Qt::AlignCenter);
        lblOptions[index]->setToolTip(page.infobulle);
        // Centred across the whole strip, so that the bold caption of the current page fits too.
        Twips::placer(lblOptions[index], 60, page.hautEtiquette, 1275, 195);
        // Every caption starts as not current. Form_Load then marks the accounts caption as
        // current.
        apparenceSelecteur(index, false);
        connect(lblOptions[index], &EtiquetteCliquable::clic, this, [this, index] { lblOptions_Click(index); });
        // One stop of the Tab key per page: the caption takes the keyboard for its icon.
        imgOptions[index]->setFocusProxy(lblOptions[index]);
    }
    // The one selector caption that keeps the ordinary pointer.
    lblOptions[Messagerie]->unsetCursor();

    Bouton[Aide] = ControlesPage::ajouterBouton(this, QStringLiteral("&Aide"), QStringLiteral("Affiche l'aide"),
                                                120, 4500, 1155, 375);
    Bouton[Quitter] = ControlesPage::ajouterBouton(this, QStringLiteral("&Quitter"),
                                                   QStringLiteral("Fermer la fenêtre"), 120, 4920, 1155, 375);
}

void frmOptions::Form_Load()
{
    Services::CentrerFenetre(this);
    ChargerOptions();
    // Showing the accounts page also selects its first account, or resets the page when there are
    // none.
    imgOptions_Click(Comptes);
}

void frmOptions::ChargerOptions()
{
    setWindowTitle(QStringLiteral("Options d' Vigipost"));
    Services::MettreAuPremierPlan(this, true);
    pageComptes->RemplirListe();
    pageMessagerie->charger();
    pageParametres->charger();
}

int frmOptions::pageVisible() const
{
    for (int index = 0; index < int(cadre.size()); ++index) {
        // isVisibleTo judges against this window, so the answer holds even before the window
        // itself is shown. Page switching leaves a single frame shown, so the first one found is
        // the page on view.
        if (cadre[index]->isVisibleTo(this))
            return index;
    }
    return -1;
}

void frmOptions::imgOptions_Click(int index)
{
    // Every frame is hidden and put back in the same rectangle, so whichever frame is shown next
    // sits in the same place beside the strip.
    for (int page = 0; page < int(cadre.size()); ++page) {
        cadre[page]->hide();
        Twips::placer(cadre[page], 1440, 0, 4755, 5355);
        apparenceSelecteur(page, false);
    }
    cadre[index]->show();
    apparenceSelecteur(index, true);

    // Only the accounts page needs extra work when it is shown.
    if (index != Comptes)
        return;
    // With accounts, the first one is selected. With none, the fields are emptied, nothing is
    // selected, and the parameters page falls back to checking all accounts.
    if (pageComptes->lstComptes->count() > 0) {
        pageComptes->selectionner(0);
    } else {
        pageComptes->viderChamps();
        pageComptes->selectionner(-1);
        pageParametres->optVerification[PageParametres::TousLesComptes]->setChecked(true);
    }
}

void frmOptions::lblOptions_Click(int index)
{
    imgOptions_Click(index);
}

void frmOptions::Bouton_Click(int index)
{
    if (index == Quitter) {
        close();
        return;
    }
    // Help follows the page on view. With the mail page shown, page is 1 and messagerie.htm opens;
    // with no page shown, nothing opens.
    const int page = pageVisible();
    if (page >= 0)
        m_services.AfficherAide(Pages[page].aide, this);
}

void frmOptions::Form_KeyDown(int touche)
{
    // F1 opens the general help whatever page is shown; F2 opens the about window over this one.
    if (touche == Qt::Key_F1)
        m_services.AfficherAide(QStringLiteral("aide.htm"), this);
    else if (touche == Qt::Key_F2)
        frmApropos::afficher(m_services, this);
}

void frmOptions::cadre_MouseMove(int)
{
    // The index is not used: a move over any page returns the accounts page's link to its normal
    // look.
    pageComptes->apparenceNormaleURL();
}

void frmOptions::apparenceSelecteur(int index, bool courant)
{
    // The current caption is bold and in CouleurSelecteurCourant; the others are plain and in
    // CouleurSelecteur. Both the icon and the caption are then set as tab or not through
    // commeOnglet.
    QLabel *libelle = lblOptions[index];
    QFont police = libelle->font();
    police.setBold(courant);
    libelle->setFont(police);
    QPalette couleurs = libelle->palette();
    couleurs.setColor(QPalette::WindowText, courant ? CouleurSelecteurCourant : CouleurSelecteur);
    libelle->setPalette(couleurs);
    imgOptions[index]->commeOnglet(courant);
    lblOptions[index]->commeOnglet(courant);
}

bool frmOptions::eventFilter(QObject *objet, QEvent *evenement)
{
    if (evenement->type() == QEvent::MouseMove) {
        // Only events from the three frames count, and the position in cadre is the page index.
        const auto page = std::find(cadre.cbegin(), cadre.cend(), objet);
        if (page != cadre.cend())
            cadre_MouseMove(int(page - cadre.cbegin()));
    }
    // The event is handed on to QDialog's own filter rather than consumed here.
    return QDialog::eventFilter(objet, evenement);
}

void frmOptions::keyPressEvent(QKeyEvent *evenement)
{
    // Only "&Quitter" and the title bar close the window: an Escape pressed in a box would throw
    // away what is being typed.
    if (evenement->matches(QKeySequence::Cancel))
        return;
    // Every other key, Enter included, keeps the dialog's usual handling.
    QDialog::keyPressEvent(evenement);
}
