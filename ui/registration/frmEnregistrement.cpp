/*
 * Runs the registration questionnaire, a fixed-size dialog laid out in twips with three group
 * boxes stacked at one place. The information panel shows informations.txt, and choosing
 * "J'accepte" enables the button that swaps it for the details panel. The optional panel of
 * further answers floats over the details. Choosing a document format enables display and
 * printing. AfficherOuImprimer validates the fields, gathers a DonneesFormulaire, writes the
 * chosen document next to the application and passes it to Executer. Every field is stored in
 * txtCoordonnees by its Champ index, and texte and ecrireChamp read and write the fields through
 * that array.
 */
#include "ui/registration/frmEnregistrement.h"

#include "plateforme/Dialogues.h"
#include "plateforme/EtiquetteCliquable.h"
#include "plateforme/Horloge.h"
#include "plateforme/Polices.h"
#include "plateforme/RecevoirAvantLesControles.h"
#include "plateforme/Services.h"
#include "plateforme/Twips.h"
#include "store/Windows1252.h"
#include "ui/about/Auteur.h"
#include "ui/registration/DocumentHtml.h"
#include "ui/registration/DocumentRtf.h"
#include "ui/registration/DocumentTexte.h"
#include "ui/registration/EcritureDocument.h"

#include <QFile>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QStringDecoder>
#include <QToolButton>

#include <algorithm>

namespace {

const QString FinDeLigne = QStringLiteral("\r\n");
const QString TitreDonneeIncorrecte = QStringLiteral("Donnée incorrecte");
const QString AutreConnaissance = QStringLiteral("Autre...");

// This holds one field of the details panel, with every position and size in twips. The label's
// width is derived from the gap between gaucheLibelle and gauche.
struct ChampCoordonnees
{
    QString libelle;
    int gaucheLibelle;
    int gauche, haut, largeur, hauteur;
    QString bulle;
};

// Panel 2's fields, by index; the labels sit on the same line, left of their box.
const ChampCoordonnees ChampsCoordonnees[] = {
    {QStringLiteral("Nom:"), 120, 1260, 360, 1815, 255, QStringLiteral("Votre nom")},
    {QStringLiteral("Société:"), 3180, 3960, 360, 2175, 255, QStringLiteral("Le nom de votre société")},
    {QStringLiteral("Prénom:"), 120, 1260, 720, 1815, 255, QStringLiteral("Votre prénom")},
    {QStringLiteral("Adresse:"), 120, 1260, 1080, 4875, 555, QStringLiteral("Votre adresse")},
    {QStringLiteral("Code postal:"), 120, 1260, 1740, 1275, 255, QStringLiteral("Votre numéro de code postal")},
    {QStringLiteral("Ville:"), 2610, 3060, 1740, 3075, 255, QStringLiteral("Votre ville")},
    {QStringLiteral("Pays:"), 120, 1260, 2100, 4875, 255, QStringLiteral("Votre pays")},
    {QStringLiteral("Mobile:"), 120, 1260, 2460, 1275, 255, QStringLiteral("Votre numéro de téléphone mobile")},
    {QStringLiteral("Tél:"), 2640, 3000, 2460, 1275, 255, QStringLiteral("Votre numéro de téléphone")},
    {QStringLiteral("Fax:"), 4440, 4860, 2460, 1275, 255, QStringLiteral("Votre numéro de fax")},
    {QStringLiteral("E-mail:"), 120, 1260, 2820, 4875, 255, QStringLiteral("Votre adresse de messagerie")},
    {QStringLiteral("Site Internet:"), 120, 1260, 3180, 4875, 255, QStringLiteral("Votre adresse de site Internet")},
    {QStringLiteral("Produit:"), 120, 1260, 3840, 4875, 255, QStringLiteral("Nom du produit")},
    {QStringLiteral("Numéro:"), 120, 1260, 4140, 4875, 255, QStringLiteral("Numéro du produit")},
};

// These fields get a validator that accepts any run of digits, including an empty one.
bool chiffresSeulement(int index)
{
    return index == Champ::Mobile || index == Champ::Telephone || index == Champ::Fax || index == Champ::Note;
}

// Fields 12 and 13 are the window's own and 14 is filled from the list.
bool saisiParUtilisateur(int index)
{
    return index != Champ::Produit && index != Champ::Numero && index != Champ::Connu;
}

bool adresseSiteConforme(const QString &adresse)
{
    return adresse.startsWith(QStringLiteral("http://"), Qt::CaseInsensitive)
        || adresse.startsWith(QStringLiteral("https://"), Qt::CaseInsensitive);
}

// The first character of a text that has no Windows-1252 byte, or "" when there is none.
QString caractereRefuse(const QString &texte)
{
    // Going through UCS-4 keeps a character outside the BMP whole. It is tested and reported as
    // one character, not as two surrogate halves.
    const QList<uint> caracteres = texte.toUcs4();
    for (uint caractere : caracteres) {
        const auto code = static_cast<char32_t>(caractere);
        const QString unique = QString::fromUcs4(&code, 1);
        if (!Windows1252::peutEncoder(unique))
            return unique;
    }
    return QString();
}

// informations.txt is the distributor's text: read it whether it was saved as UTF-8 or in the
// Windows code page.
QString lireTexte(const QByteArray &octets)
{
    // The text is tried as UTF-8 first. Only when that decode reports an error are the bytes read
    // again in the Windows code page.
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texte = utf8.decode(octets);
    if (utf8.hasError())
        texte = Windows1252::decoder(octets);
    // CR LF becomes LF for the text box.
    return texte.replace(FinDeLigne, QStringLiteral("\n"));
}

// This creates a label placed in twips and parented to the given widget. The default height is 255
// twips, one text line.
QLabel *etiquette(const QString &texte, QWidget *parent, int gauche, int haut, int largeur, int hauteur = 255)
{
    auto *label = new QLabel(texte, parent);
    Twips::placer(label, gauche, haut, largeur, hauteur);
    return label;
}

QPushButton *bouton(const QString &texte, const QString &bulle, QWidget *parent)
{
    auto *poussoir = new QPushButton(texte, parent);
    poussoir->setToolTip(bulle);
    // Enter belongs to the fields (it moves to the next one), never to a default button.
    poussoir->setAutoDefault(false);
    return poussoir;
}

}

// All three panels must be built before Form_Load runs, because Form_Load fills their widgets and
// reads txtCoordonnees.
frmEnregistrement::frmEnregistrement(Services &services, QWidget *parent)
    : QDialog(parent)
    , m_services(services)
{
    setFont(Tahoma(8.25));
    // The window is 6420 × 7965 twips, converted to pixels, and it cannot be resized.
    setFixedSize(Twips::enPixels(6420), Twips::enPixels(7965));

    construireInformation();
    construireCoordonnees();
    construireSupplement();

    cmdQuitter = bouton(QStringLiteral("&Quitter"), QStringLiteral("Quitter"), this);
    Twips::placer(cmdQuitter, 4680, 7500, 1695, 435);
    connect(cmdQuitter, &QPushButton::clicked, this, &frmEnregistrement::reject);
    etiquette(QStringLiteral("Pour afficher l'aide, appuyez sur F1..."), this, 60, 7680, 4500);

    RecevoirAvantLesControles(this);

    Form_Load();
}

// The dialog lives on the stack, so each call builds a fresh questionnaire, shows it modally and
// destroys it on return.
void frmEnregistrement::afficher(Services &services, QWidget *parent)
{
    frmEnregistrement fenetre(services, parent);
    fenetre.exec();
}

// This builds the first panel: the distributor's text, the two acceptance choices, the button that
// moves on to the details, and a help link.
void frmEnregistrement::construireInformation()
{
    fraInformation = new QGroupBox(this);
    Twips::placer(fraInformation, 60, 0, 6315, 7395);

    QLabel *titreInformations = etiquette(QStringLiteral("Informations"), fraInformation, 240, 240, 1080, 225);

    txtInformations = new QPlainTextEdit(fraInformation);
    titreInformations->setBuddy(txtInformations);
    txtInformations->setReadOnly(true);
    txtInformations->setToolTip(QStringLiteral("Informations"));
    txtInformations->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtInformations->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Twips::placer(txtInformations, 240, 480, 5835, 6135);

    const std::array<QString, 2> libelles = {QStringLiteral("J'accepte"), QStringLiteral("Je n'accepte pas")};
    const std::array<int, 2> largeurs = {1155, 1800};
    for (int index = 0; index < 2; ++index) {
        optAcceptation[index] = new QRadioButton(libelles[index], fraInformation);
        optAcceptation[index]->setToolTip(libelles[index]);
        Twips::placer(optAcceptation[index], 240, 6780 + index * 300, largeurs[index], 255);
        // toggled fires for both buttons on each change. The lambda passes the index so the
        // handler can tell them apart.
        connect(optAcceptation[index], &QRadioButton::toggled, this,
                [this, index](bool choisi) { optAcceptation_Click(index, choisi); });
    }

    cmdOK = bouton(QStringLiteral("&Enregistrement"), QStringLiteral("Enregistrement"), fraInformation);
    // The button stays disabled until "J'accepte" is chosen.
    cmdOK->setEnabled(false);
    Twips::placer(cmdOK, 2340, 6780, 1875, 495);
    connect(cmdOK, &QPushButton::clicked, this, &frmEnregistrement::cmdOK_Click);

    // A push button does not wrap its caption: the line break keeps it whole on this narrow button.
    cmdInfoSupp = bouton(QStringLiteral("&Informations\nsupplémentaires"),
                         QStringLiteral("Informations supplémentaires"), fraInformation);
    Twips::placer(cmdInfoSupp, 4260, 6780, 1815, 495);
    connect(cmdInfoSupp, &QPushButton::clicked, this,
            [this] { m_services.AfficherAide(QStringLiteral("informations.htm"), this); });
}

// This builds the widget for one Champ index and records it in txtCoordonnees. Only Remarques gets
// a multi-line box. texte, ecrireChamp and refuser rely on each entry being either a QLineEdit or
// a QPlainTextEdit.
QWidget *frmEnregistrement::creerChamp(int index, QWidget *parent, int gauche, int haut, int largeur, int hauteur)
{
    QWidget *champ;
    if (index == Champ::Remarques) {
        auto *texte = new QPlainTextEdit(parent);
        // Tab leaves the box, as it leaves every other field, instead of typing a tab.
        texte->setTabChangesFocus(true);
        champ = texte;
    } else {
        auto *ligne = new QLineEdit(parent);
        if (chiffresSeulement(index))
            ligne->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), ligne));
        champ = ligne;
    }
    // The object name carries the index, for example "txtCoordonnees_3" for Adresse.
    champ->setObjectName(QStringLiteral("txtCoordonnees_%1").arg(index));
    Twips::placer(champ, gauche, haut, largeur, hauteur);
    txtCoordonnees[index] = champ;
    return champ;
}

void frmEnregistrement::construireCoordonnees()
{
    fraCoordonnees = new QGroupBox(this);
    Twips::placer(fraCoordonnees, 60, 0, 6315, 7395);

    // Only indices 0 to Numero (13) come from ChampsCoordonnees. Connu to Remarques are built in
    // construireSupplement.
    for (int index = 0; index <= Champ::Numero; ++index) {
        const ChampCoordonnees &description = ChampsCoordonnees[index];
        // The label sits 30 twips lower than its box and ends 30 twips before it. For Nom that
        // means a top of 390 and a width of 1260 − 120 − 30 = 1110.
        QLabel *libelle = etiquette(description.libelle, fraCoordonnees, description.gaucheLibelle,
                                    description.haut + 30, description.gauche - description.gaucheLibelle - 30);
        QWidget *champ = creerChamp(index, fraCoordonnees, description.gauche, description.haut,
                                    description.largeur, description.hauteur);
        champ->setToolTip(description.bulle);
        libelle->setBuddy(champ);
    }

    etiquette(QStringLiteral("Prenez quelques secondes pour répondre à quelques questions.........................."),
              fraCoordonnees, 180, 4680, 5670, 195);
    cmdPlus = new QToolButton(fraCoordonnees);
    cmdPlus->setText(QStringLiteral("?"));
    cmdPlus->setToolTip(QStringLiteral("Renseignements complémentaires"));
    cmdPlus->setAccessibleName(cmdPlus->toolTip());
    Twips::placer(cmdPlus, 5760, 4620, 375, 255);
    connect(cmdPlus, &QToolButton::clicked, this, &frmEnregistrement::cmdPlus_Click);

    const std::array<QString, 3> formats = {QStringLiteral("Fichier html"), QStringLiteral("Fichier texte"),
                                            QStringLiteral("Fichier rtf")};
    const std::array<QString, 3> bulles = {QStringLiteral("e-mail"), QStringLiteral("Fichier texte"),
                                           QStringLiteral("Fichier rtf")};
    const std::array<int, 3> gauches = {180, 1560, 2940};
    const std::array<int, 3> largeurs = {1275, 1380, 1245};
    // The three format buttons share fraCoordonnees as their parent, so they are mutually
    // exclusive. Once one is chosen, one stays chosen.
    for (int index = 0; index < 3; ++index) {
        optChoix[index] = new QRadioButton(formats[index], fraCoordonnees);
        optChoix[index]->setToolTip(bulles[index]);
        Twips::placer(optChoix[index], gauches[index], 5160, largeurs[index], 195);
        // Display and print stay disabled until a format is chosen.
        connect(optChoix[index], &QRadioButton::toggled, this, &frmEnregistrement::optChoix_Click);
    }

    cmdEnregistrement = bouton(QStringLiteral("&Afficher"), QStringLiteral("Afficher le formulaire"), fraCoordonnees);
    cmdEnregistrement->setEnabled(false);
    Twips::placer(cmdEnregistrement, 4185, 5040, 1335, 435);
    connect(cmdEnregistrement, &QPushButton::clicked, this, [this] { AfficherOuImprimer(Verbe::Ouvrir); });

    cmdImprimer = bouton(QString(), QStringLiteral("Imprimer le formulaire"), fraCoordonnees);
    cmdImprimer->setIcon(QIcon(QStringLiteral(":/icons/imprimante.png")));
    cmdImprimer->setAccessibleName(cmdImprimer->toolTip());
    cmdImprimer->setIconSize(QSize(16, 16));
    cmdImprimer->setEnabled(false);
    Twips::placer(cmdImprimer, 5580, 5040, 555, 435);
    connect(cmdImprimer, &QPushButton::clicked, this, [this] { AfficherOuImprimer(Verbe::Imprimer); });

    etiquette(QStringLiteral("Mes coordonnées:"), fraCoordonnees, 180, 5760, 3000, 195);
    txtAdresseAuteur = new QPlainTextEdit(fraCoordonnees);
    txtAdresseAuteur->setReadOnly(true);
    txtAdresseAuteur->setToolTip(QStringLiteral("Adresse de l'auteur"));
    txtAdresseAuteur->setAccessibleName(txtAdresseAuteur->toolTip());
    txtAdresseAuteur->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Twips::placer(txtAdresseAuteur, 180, 6000, 3915, 735);

    // A box wide enough for the whole credit, not only for a small logo.
    lblSociete = etiquette(QString(), fraCoordonnees, 4200, 5940, 1935, 345);
    lblSociete->setToolTip(QStringLiteral("Logo"));
    lblSociete->setAlignment(Qt::AlignCenter);
    lblSociete->setFrameShape(QFrame::Box);
    QFont gras = font();
    gras.setBold(true);
    lblSociete->setFont(gras);

    // The box is 480 twips square, and the 64-pixel icon is scaled down to 32 × 32 with its aspect
    // ratio kept.
    auto *Image1 = etiquette(QString(), fraCoordonnees, 4920, 6360, 480, 480);
    Image1->setPixmap(QPixmap(QStringLiteral(":/icons/vigipost-64.png"))
                          .scaled(32, 32, Qt::KeepAspectRatio, Qt::SmoothTransformation));

    etiquette(QStringLiteral("E-mail:"), fraCoordonnees, 180, 6780, 1080);
    // The mail and site labels act as links, and clicking them hands the address to the desktop.
    lblMail = new EtiquetteCliquable(QString(), fraCoordonnees);
    lblMail->commeLien();
    Twips::placer(lblMail, 1320, 6780, 3360, 255);
    connect(lblMail, &EtiquetteCliquable::clic, this, &frmEnregistrement::lblMail_Click);

    etiquette(QStringLiteral("Site Internet:"), fraCoordonnees, 180, 7080, 1080);
    lblSite = new EtiquetteCliquable(QString(), fraCoordonnees);
    lblSite->commeLien();
    Twips::placer(lblSite, 1320, 7080, 3360, 255);
    connect(lblSite, &EtiquetteCliquable::clic, this, &frmEnregistrement::lblSite_Click);
}

void frmEnregistrement::construireSupplement()
{
    // The panel's parent is the dialog, not fraCoordonnees. It is drawn over the details from 2040
    // twips down, covering roughly the rows from Pays to Numéro.
    fraSupplement = new QGroupBox(this);
    fraSupplement->setAutoFillBackground(true);
    // Mouse tracking delivers move events without a pressed button, and fraSupplement_MouseMove
    // depends on them to hide the list.
    fraSupplement->setMouseTracking(true);
    Twips::placer(fraSupplement, 120, 2040, 6075, 2535);

    QFont petite = font();
    petite.setPointSize(7);
    etiquette(QStringLiteral("Merci de remplir ces quelques petits renseignements facultatifs"), fraSupplement,
              180, 240, 5400, 195)
        ->setFont(petite);

    lblFermer = new EtiquetteCliquable(QStringLiteral("X"), fraSupplement);
    lblFermer->setCursor(Qt::PointingHandCursor);
    lblFermer->setAccessibleName(QStringLiteral("Fermer les renseignements complémentaires"));
    Twips::placer(lblFermer, 5820, 180, 180, 270);
    // The "X" only hides the panel, so the answers in it are kept.
    connect(lblFermer, &EtiquetteCliquable::clic, fraSupplement, &QWidget::hide);

    const QString bulleRemarques = QStringLiteral("Remarques et suggestions");
    // The answers' column stands far enough right for the questions to stay readable in the
    // wider fonts that replace Tahoma.
    QLabel *libelleConnu =
        etiquette(QStringLiteral("Comment avez-vous connu ce programme ?"), fraSupplement, 180, 540, 3720);
    // Connu is not Remarques, so creerChamp built a QLineEdit here. The field is read-only and is
    // filled only from the list.
    auto *connu = static_cast<QLineEdit *>(creerChamp(Champ::Connu, fraSupplement, 3960, 480, 1740, 285));
    libelleConnu->setBuddy(connu);
    connu->setReadOnly(true);
    connu->setToolTip(QStringLiteral("Comment avez-vous connu ce programme ?"));

    cmdListe = new QToolButton(fraSupplement);
    cmdListe->setText(QStringLiteral("<"));
    cmdListe->setToolTip(QStringLiteral("Liste de connaissance"));
    cmdListe->setAccessibleName(cmdListe->toolTip());
    Twips::placer(cmdListe, 5700, 480, 255, 285);
    connect(cmdListe, &QToolButton::clicked, this, &frmEnregistrement::cmdListe_Click);

    etiquette(QStringLiteral("Si autre, précisez:"), fraSupplement, 180, 840, 1530)
        ->setBuddy(creerChamp(Champ::Autre, fraSupplement, 1740, 780, 4215, 255));
    etiquette(QStringLiteral("Attribuez une note sur 10 à ce programme:"), fraSupplement, 180, 1140, 3720)
        ->setBuddy(creerChamp(Champ::Note, fraSupplement, 3960, 1080, 855, 255));
    etiquette(QStringLiteral("Vos remarques et suggestions:"), fraSupplement, 180, 1440, 3120)
        ->setBuddy(creerChamp(Champ::Remarques, fraSupplement, 180, 1680, 5715, 675));
    // These three fields share the remarks tooltip, which replaces the one creerChamp left empty.
    for (const int index : {Champ::Autre, Champ::Note, Champ::Remarques})
        txtCoordonnees[index]->setToolTip(bulleRemarques);

    // The list is hidden until "<" toggles it. It overlaps the answers below Connu.
    lstChoix = new QListWidget(fraSupplement);
    lstChoix->addItems({QStringLiteral("Internet"), QStringLiteral("Presse"), QStringLiteral("Collègue"),
                        QStringLiteral("Ami"), AutreConnaissance});
    lstChoix->setToolTip(QStringLiteral("Liste de connaissance"));
    lstChoix->setAccessibleName(lstChoix->toolTip());
    Twips::placer(lstChoix, 3960, 765, 1995, 1005);
    lstChoix->hide();
    // Both a click and an activation may arrive for one choice. A repeated call is harmless: hide
    // repeats, and ecrireChamp skips an equal value.
    connect(lstChoix, &QListWidget::itemClicked, this, &frmEnregistrement::lstChoix_Click);
    connect(lstChoix, &QListWidget::itemActivated, this, &frmEnregistrement::lstChoix_Click);
}

// This fills the author's texts and the fixed product fields, loads the information text, and
// shows only the first panel.
void frmEnregistrement::Form_Load()
{
    Services::CentrerFenetre(this);
    setWindowTitle(QStringLiteral("Enregistrement de ") + Auteur::produit());

    lblSociete->setText(Auteur::credit());
    txtAdresseAuteur->setPlainText(Auteur::coordonnees().join(QLatin1Char('\n')));
    lblMail->setText(Auteur::mail());
    // The mailto link carries the product name as its subject.
    m_lienMail = QStringLiteral("mailto:") + Auteur::mail() + QStringLiteral("?subject=") + Auteur::produit();
    lblSite->setText(Auteur::site());

    ecrireChamp(Champ::Produit, Auteur::produit());
    ecrireChamp(Champ::Numero, QStringLiteral("XXX"));
    // Numero is both read-only and disabled, and Produit is disabled. Neither can be edited, but
    // both still reach the documents through donnees().
    static_cast<QLineEdit *>(txtCoordonnees[Champ::Numero])->setReadOnly(true);
    txtCoordonnees[Champ::Produit]->setEnabled(false);
    txtCoordonnees[Champ::Numero]->setEnabled(false);

    // When informations.txt cannot be read, the acceptance choices are disabled. The questionnaire
    // then cannot move past the first panel.
    affichage_infos();

    fraInformation->show();
    fraSupplement->hide();
    fraCoordonnees->hide();
}

void frmEnregistrement::affichage_infos()
{
    const QString chemin = m_services.CheminDocuments() + QStringLiteral("informations.txt");
    QFile fichier(chemin);
    // A file that exists but cannot be opened gets the same message as a missing one.
    if (Services::FichierExiste(chemin) && fichier.open(QIODevice::ReadOnly)) {
        txtInformations->setPlainText(lireTexte(fichier.readAll()));
        return;
    }
    QString dossier = m_services.CheminDocuments();
    // This drops the documents path's last character, so the folder shows without its trailing
    // separator.
    dossier.chop(1);
    m_services.dialogues().message(
        this,
        QStringLiteral("Impossible d'afficher les informations. Le fichier INFORMATIONS.TXT est introuvable.")
            + FinDeLigne + QStringLiteral("Celui-ci devrait se trouver dans le dossier: ") + dossier,
        Dialogues::Icone::Information, QStringLiteral("Fichier d'informations introuvable"));
    optAcceptation[0]->setEnabled(false);
    optAcceptation[1]->setEnabled(false);
}

// Key presses are first tested against the dialog-wide keys, then against the Enter handling of
// the watched fields. Mouse moves over the optional panel are forwarded but never consumed.
bool frmEnregistrement::eventFilter(QObject *objet, QEvent *evenement)
{
    if (evenement->type() == QEvent::KeyPress) {
        auto *touche = static_cast<QKeyEvent *>(evenement);
        if (Form_KeyDown(touche))
            return true;
        // The watched object is looked up in txtCoordonnees, and its position in the array gives
        // its Champ index.
        const auto champ = std::find(txtCoordonnees.begin(), txtCoordonnees.end(), objet);
        if (champ != txtCoordonnees.end()
            && txtCoordonnees_KeyDown(static_cast<int>(champ - txtCoordonnees.begin()), touche))
            return true;
    } else if (evenement->type() == QEvent::MouseMove && objet == fraSupplement) {
        fraSupplement_MouseMove(static_cast<QMouseEvent *>(evenement)->position().toPoint());
    }
    return QDialog::eventFilter(objet, evenement);
}

// True means the key is consumed. F1 opens this window's help page, and Escape is swallowed.
bool frmEnregistrement::Form_KeyDown(QKeyEvent *evenement)
{
    switch (evenement->key()) {
    case Qt::Key_F1:
        m_services.AfficherAide(QStringLiteral("enregistrement.htm"), this);
        return true;
    case Qt::Key_Escape:
        // Only "Quitter" closes the questionnaire: a stray Escape must not lose what was typed.
        return true;
    default:
        return false;
    }
}

// Enter moves focus to the next field by Champ index, not by screen position: Nom goes to Société,
// then Prénom.
bool frmEnregistrement::txtCoordonnees_KeyDown(int index, QKeyEvent *evenement)
{
    const bool entree = evenement->key() == Qt::Key_Return || evenement->key() == Qt::Key_Enter;
    // This stops at Site (11), so Enter there is not intercepted, since the next index is the
    // disabled Produit. The optional fields (14 and above) are not intercepted either, so Enter
    // still makes a new line in Remarques.
    if (!entree || index >= Champ::Site)
        return false;
    txtCoordonnees[index + 1]->setFocus();
    return true;
}

// The button that was switched off is ignored. Choosing "Je n'accepte pas" disables the button
// again.
void frmEnregistrement::optAcceptation_Click(int index, bool choisi)
{
    if (choisi)
        cmdOK->setEnabled(index == 0);
}

// This moves to the details panel for good. The acceptance controls and the information button are
// disabled, and nothing brings the first panel back.
void frmEnregistrement::cmdOK_Click()
{
    fraInformation->hide();
    fraSupplement->hide();
    fraCoordonnees->show();
    cmdInfoSupp->setEnabled(false);
    cmdOK->setEnabled(false);
    optAcceptation[0]->setEnabled(false);
    optAcceptation[1]->setEnabled(false);
}

void frmEnregistrement::cmdPlus_Click()
{
    // The panel is placed again before its visibility is toggled. raise keeps it above the details
    // it covers.
    Twips::placer(fraSupplement, 120, 2040, 6075, 2535);
    fraSupplement->setVisible(!fraSupplement->isVisible());
    fraSupplement->raise();
}

void frmEnregistrement::cmdListe_Click()
{
    lstChoix->setVisible(!lstChoix->isVisible());
    lstChoix->raise();
}

// Choosing "Autre..." also moves focus to the field where it is detailed.
void frmEnregistrement::lstChoix_Click(QListWidgetItem *element)
{
    lstChoix->hide();
    ecrireChamp(Champ::Connu, element->text());
    if (element->text() == AutreConnaissance)
        txtCoordonnees[Champ::Autre]->setFocus();
}

void frmEnregistrement::fraSupplement_MouseMove(const QPoint &position)
{
    // A null child means the pointer is over the panel's bare background, away from the list and
    // the fields.
    if (!fraSupplement->childAt(position))
        lstChoix->hide();
}

void frmEnregistrement::optChoix_Click(bool choisi)
{
    if (!choisi)
        return;
    cmdEnregistrement->setEnabled(true);
    cmdImprimer->setEnabled(true);
}

void frmEnregistrement::lblMail_Click()
{
    Executer(m_services, this, m_lienMail, Verbe::Ouvrir, true);
}

void frmEnregistrement::lblSite_Click()
{
    Executer(m_services, this, lblSite->text(), Verbe::Ouvrir, true);
}

// A document is written only after validation, and only for the chosen format. Its path and a
// plain-text rendition are then handed to Executer, whichever format was written.
void frmEnregistrement::AfficherOuImprimer(Verbe mode)
{
    if (!ReponsesAcceptables(mode))
        return;
    const DonneesFormulaire reponses = donnees();
    QString chemin;
    if (optChoix[0]->isChecked())
        chemin = CreerFichierHtml(reponses);
    else if (optChoix[1]->isChecked())
        chemin = CreerFichierTexte(reponses);
    else if (optChoix[2]->isChecked())
        chemin = CreerFichierRtf(reponses);
    // This path is empty when no format is chosen or when CreerFichier refused to go on.
    if (chemin.isEmpty())
        return;
    Executer(m_services, this, chemin, mode, false, DocumentTexte(reponses));
}

// The checks run in a fixed order: at least one typed answer, then the site, then the mail, then
// encodability. The first failure shows a message and returns false.
bool frmEnregistrement::ReponsesAcceptables(Verbe mode)
{
    // The fields keep what was typed, and the documents carry it; blanks alone say nothing, and
    // blanks around an address do not make it wrong.
    bool aucuneDonnee = true;
    for (int index = 0; index < Champ::Nombre; ++index) {
        if (saisiParUtilisateur(index) && !texte(index).trimmed().isEmpty())
            aucuneDonnee = false;
    }
    if (aucuneDonnee) {
        m_services.dialogues().message(this, QStringLiteral("Vous n'avez saisi aucune donnée."),
                                       Dialogues::Icone::Information,
                                       mode == Verbe::Imprimer ? QStringLiteral("Impression impossible")
                                                               : QStringLiteral("Affichage impossible"));
        return false;
    }

    const QString site = texte(Champ::Site).trimmed();
    if (!site.isEmpty() && !adresseSiteConforme(site)) {
        refuser(Champ::Site, QStringLiteral("L'adresse de votre site Internet semble non conforme."));
        return false;
    }
    const QString mail = texte(Champ::Mail).trimmed();
    // Only an "@" and a "." are required, anywhere in the text. "a@b" is refused and "a.b@c" is
    // accepted.
    if (!mail.isEmpty() && (!mail.contains(QLatin1Char('@')) || !mail.contains(QLatin1Char('.')))) {
        refuser(Champ::Mail, QStringLiteral("Veuillez saisir une adresse e-mail au format user@example.com"));
        return false;
    }
    // Every field is checked, the preset ones included. Each field's first character without a
    // Windows-1252 byte is named to the user, so EcrireDocument is not left to fail on it.
    for (int index = 0; index < Champ::Nombre; ++index) {
        const QString caractere = caractereRefuse(texte(index));
        if (!caractere.isEmpty()) {
            refuser(index, QStringLiteral("Le caractère « ") + caractere
                               + QStringLiteral(" » ne peut pas être écrit dans le formulaire. Veuillez le remplacer."));
            return false;
        }
    }
    return true;
}

// After the message, the faulty field is shown, selected and given focus.
void frmEnregistrement::refuser(int index, const QString &texteMessage)
{
    m_services.dialogues().message(this, texteMessage, Dialogues::Icone::Information, TitreDonneeIncorrecte);
    // The field at fault is brought into view: the optional panel covers part of the details.
    fraSupplement->setVisible(index >= Champ::Connu);
    if (auto *ligne = qobject_cast<QLineEdit *>(txtCoordonnees[index]))
        ligne->selectAll();
    else
        static_cast<QPlainTextEdit *>(txtCoordonnees[index])->selectAll();
    txtCoordonnees[index]->setFocus();
}

// The widget type is tested for each index, because Remarques is the only multi-line box.
QString frmEnregistrement::texte(int index) const
{
    if (const auto *ligne = qobject_cast<const QLineEdit *>(txtCoordonnees[index]))
        return ligne->text();
    return static_cast<const QPlainTextEdit *>(txtCoordonnees[index])->toPlainText();
}

void frmEnregistrement::ecrireChamp(int index, const QString &valeur)
{
    // An equal value is left alone, so the widget's cursor and undo history are not reset.
    if (texte(index) == valeur)
        return;
    if (auto *ligne = qobject_cast<QLineEdit *>(txtCoordonnees[index]))
        ligne->setText(valeur);
    else
        static_cast<QPlainTextEdit *>(txtCoordonnees[index])->setPlainText(valeur);
}

// The answers are gathered exactly as typed, with no trimming. The date comes from the services'
// clock.
DonneesFormulaire frmEnregistrement::donnees() const
{
    DonneesFormulaire reponses;
    for (int index = 0; index < Champ::Nombre; ++index)
        reponses.champs[index] = texte(index);
    reponses.auteur = Auteur::nom();
    // The credit is read back from the label that Form_Load filled.
    reponses.credit = lblSociete->text();
    reponses.mail = lblMail->text();
    reponses.site = lblSite->text();
    reponses.version = QStringLiteral(VIGIPOST_VERSION);
    reponses.aujourdhui = m_services.horloge().aujourdhui();
    return reponses;
}

QString frmEnregistrement::CreerFichierHtml(const DonneesFormulaire &reponses)
{
    return CreerFichier(QStringLiteral("formulaire.htm"), DocumentHtml(reponses));
}

QString frmEnregistrement::CreerFichierTexte(const DonneesFormulaire &reponses)
{
    return CreerFichier(QStringLiteral("formulaire.txt"), DocumentTexte(reponses));
}

QString frmEnregistrement::CreerFichierRtf(const DonneesFormulaire &reponses)
{
    return CreerFichier(QStringLiteral("formulaire.rtf"), DocumentRtf(reponses));
}

// This writes the document next to the application and returns its path. It returns an empty path
// only when the write failed and a file of that name is still there.
QString frmEnregistrement::CreerFichier(const QString &nom, const QString &texteDocument)
{
    const QString chemin = chemin_app() + nom;
    // A failed write usually leaves no file, and the hand-over then says the document is
    // missing. A previous document that could not be replaced (a viewer that holds it open
    // locks it on some systems) must not be shown in place of the new one.
    if (!EcrireDocument(chemin, texteDocument) && Services::FichierExiste(chemin)) {
        m_services.dialogues().message(
            this,
            chemin + FinDeLigne
                + QStringLiteral(" n'a pas pu être remplacé. Fermez-le s'il est ouvert dans un autre programme, "
                                 "puis recommencez."),
            Dialogues::Icone::Critique, QStringLiteral("Écriture impossible"));
        return QString();
    }
    return chemin;
}

// The returned path is joined directly to file names, as CreerFichier does, so it already ends
// with its separator.
QString frmEnregistrement::chemin_app() const
{
    return m_services.CheminApplication();
}
