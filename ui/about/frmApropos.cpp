#include "ui/about/frmApropos.h"

#include "plateforme/Bureau.h"
#include "plateforme/Dialogues.h"
#include "plateforme/EtiquetteCliquable.h"
#include "plateforme/Horloge.h"
#include "plateforme/Polices.h"
#include "plateforme/RecevoirAvantLesControles.h"
#include "plateforme/Services.h"
#include "plateforme/Twips.h"
#include "plateforme/Version.h"
#include "store/Reglages.h"
#include "ui/about/Auteur.h"
#include "ui/about/InfosSysteme.h"
#include "ui/about/JoursUtilisation.h"
#include "ui/registration/frmEnregistrement.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>

namespace {


const QString TexteInformations = QStringLiteral(
    "Ce programme vérifie votre boite à lettre sur \n"
    "Internet et vous avertit du nombre de mails reçus \n"
    "dans celle-ci.\n"
    " \n"
    "Information:\n"
    "Ce programme est gratuit pour un usage personnel et \n"
    "non commercial. Veuillez prendre connaissance des \n"
    "modalités d'acquisition et d'utilisation de celui-ci, en \n"
    "lisant la licence se trouvant dans l'aide en appuyant \n"
    "sur la touche F1 de votre clavier.");

QLabel *etiquette(const QString &texte, QWidget *parent, int gauche, int haut, int largeur)
{
    auto *label = new QLabel(texte, parent);
    Twips::placer(label, gauche, haut, largeur, 255);
    return label;
}

QFrame *ligne(QWidget *parent, int haut)
{
    auto *separateur = new QFrame(parent);
    separateur->setFrameShape(QFrame::HLine);
    separateur->setFrameShadow(QFrame::Sunken);
    Twips::placer(separateur, 240, haut, 6720, 30);
    return separateur;
}

}

frmApropos::frmApropos(Services &services, QWidget *parent)
    : QDialog(parent)
    , m_services(services)
{
    construire();
    Form_Load();
}

void frmApropos::afficher(Services &services, QWidget *parent)
{
    frmApropos boite(services, parent);
    boite.exec();
}

void frmApropos::construire()
{
    setWindowTitle(QStringLiteral("A propos de..."));
    setFont(Tahoma(8.25));
    setFixedSize(Twips::enPixels(7200), Twips::enPixels(6600));

    auto *Image1 = new QLabel(this);
    Image1->setPixmap(QPixmap(QStringLiteral(":/icons/vigipost-64.png")));
    Image1->setAlignment(Qt::AlignCenter);
    Twips::placer(Image1, 240, 240, 960, 960);

    lblTitle = new QLabel(this);
    lblTitle->setToolTip(QStringLiteral("Titre de l'application"));
    QFont grande = font();
    grande.setPointSize(16);
    grande.setBold(true);
    lblTitle->setFont(grande);
    Twips::placer(lblTitle, 1440, 300, 5520, 480);

    lblVersion = new QLabel(this);
    lblVersion->setToolTip(QStringLiteral("Numéro de version de l'application"));
    Twips::placer(lblVersion, 1440, 840, 5520, 255);

    ligne(this, 1320);

    txtInformations = new QPlainTextEdit(this);
    txtInformations->setReadOnly(true);
    txtInformations->setPlainText(TexteInformations);
    txtInformations->setToolTip(QStringLiteral("Texte d'information sur l'application"));
    txtInformations->setAccessibleName(txtInformations->toolTip());
    txtInformations->setFrameShape(QFrame::NoFrame);
    txtInformations->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    txtInformations->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Twips::placer(txtInformations, 240, 1440, 6720, 2700);

    lblJours = new EtiquetteCliquable(QString(), this);
    lblJours->setToolTip(QStringLiteral("Nombre de jours d'utilisation du programme"));
    Twips::placer(lblJours, 240, 4260, 6720, 255);

    ligne(this, 4620);

    etiquette(QStringLiteral("Concepteur:"), this, 240, 4800, 1080);
    Label1 = etiquette(Auteur::nom(), this, 1320, 4800, 3240);
    Label1->setToolTip(QStringLiteral("Concepteur de l'application"));
    etiquette(QStringLiteral("Mail:"), this, 240, 5100, 1080);
    etiquette(QStringLiteral("Site:"), this, 240, 5400, 1080);

    const std::array<QString, 2> bullesUrl = {QStringLiteral("Site Internet du concepteur"),
                                              QStringLiteral("Adresse de messagerie du concepteur")};
    const std::array<int, 2> hautUrl = {5400, 5100};
    for (int index = 0; index < 2; ++index) {
        lblUrl[index] = new EtiquetteCliquable(QString(), this);
        lblUrl[index]->commeLien();
        lblUrl[index]->setToolTip(bullesUrl[index]);
        Twips::placer(lblUrl[index], 1320, hautUrl[index], 3240, 255);
        connect(lblUrl[index], &EtiquetteCliquable::clic, this, [this, index] { lblUrl_Click(index); });
    }

    auto *credit = etiquette(Auteur::credit(), this, 240, 5820, 4320);
    QFont gras = font();
    gras.setBold(true);
    credit->setFont(gras);

    const std::array<QString, 2> libellesLicence = {QStringLiteral("Licence"),
                                                    QStringLiteral("Enregistrement")};
    const std::array<QString, 2> imagesLicence = {QStringLiteral(":/icons/licence.png"),
                                                  QStringLiteral(":/icons/enregistrement.png")};
    for (int index = 0; index < 2; ++index) {
        cmdLicence[index] = new QToolButton(this);
        cmdLicence[index]->setIcon(QIcon(imagesLicence[index]));
        cmdLicence[index]->setIconSize(QSize(24, 24));
        cmdLicence[index]->setToolTip(libellesLicence[index]);
        cmdLicence[index]->setAccessibleName(libellesLicence[index]);
        const int haut = 4740 + index * 540;
        Twips::placer(cmdLicence[index], 4800, haut, 480, 480);
        etiquette(libellesLicence[index], this, 5400, haut + 120, 1560);
        connect(cmdLicence[index], &QToolButton::clicked, this, [this, index] { cmdLicence_Click(index); });
    }

    cmdSysInfo = new QPushButton(QStringLiteral("&Infos système..."), this);
    cmdSysInfo->setToolTip(QStringLiteral("Informations sur le système"));
    Twips::placer(cmdSysInfo, 3360, 6000, 1800, 420);

    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setToolTip(QStringLiteral("Fermer la fenêtre"));
    Twips::placer(cmdOK, 5280, 6000, 1680, 420);

    connect(cmdOK, &QPushButton::clicked, this, &frmApropos::accept);
    connect(cmdSysInfo, &QPushButton::clicked, this, &frmApropos::StartSysInfo);
    connect(lblJours, &EtiquetteCliquable::clic, this, &frmApropos::lblJours_Click);

    RecevoirAvantLesControles(this);
}

void frmApropos::Form_Load()
{
    Services::CentrerFenetre(this);
    lblVersion->setText(TexteVersion());
    lblTitle->setText(QStringLiteral("Vigipost"));
    lblUrl[0]->setText(Auteur::site());
    lblUrl[1]->setText(Auteur::mail());

    const QDate debut = JoursUtilisation::lireDateDebut(m_services.reglages().lire(CleReglage::DateDebut));
    lblJours->setText(debut.isValid()
                          ? JoursUtilisation::phrase(debut, m_services.horloge().aujourdhui())
                          : QStringLiteral("Date de première utilisation inconnue"));
}

bool frmApropos::eventFilter(QObject *objet, QEvent *evenement)
{
    switch (evenement->type()) {
    case QEvent::ShortcutOverride:
        // Mnemonics and shortcuts would take the key away from the window's own handler.
        evenement->accept();
        return true;
    case QEvent::KeyPress:
        return Form_KeyDown(static_cast<QKeyEvent *>(evenement));
    default:
        return QDialog::eventFilter(objet, evenement);
    }
}

bool frmApropos::Form_KeyDown(QKeyEvent *evenement)
{
    // A key held down since before the box opened (the F2 that opened it) must not close it.
    if (evenement->isAutoRepeat())
        return true;
    switch (evenement->key()) {
    case Qt::Key_F1:
        m_services.AfficherAide(QStringLiteral("apropos.htm"), this);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Moves the focus: the links and buttons are reached from the keyboard.
        return false;
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
        // Alone, a modifier is only the start of Shift+Tab, or a screen reader's own key.
        return true;
    case Qt::Key_Space:
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (activerControleCourant())
            return true;
        break;
    default:
        break;
    }
    accept();
    return true;
}

bool frmApropos::activerControleCourant()
{
    QWidget *controle = focusWidget();
    if (auto *bouton = qobject_cast<QAbstractButton *>(controle)) {
        bouton->click();
        return true;
    }
    if (auto *etiquette = qobject_cast<EtiquetteCliquable *>(controle)) {
        etiquette->cliquer();
        return true;
    }
    return false;
}

void frmApropos::cmdLicence_Click(int index)
{
    if (index == 0)
        m_services.AfficherAide(QStringLiteral("licence.htm"), this);
    else
        frmEnregistrement::afficher(m_services, this);
}

void frmApropos::lblJours_Click()
{
    const QDate debut = JoursUtilisation::lireDateDebut(m_services.reglages().lire(CleReglage::DateDebut));
    const QString texte = debut.isValid()
        ? QStringLiteral("Vous utilisez ce programme depuis le ") + JoursUtilisation::dateLongue(debut)
        : QStringLiteral("La date de première utilisation de ce programme est inconnue.");
    m_services.dialogues().message(this, texte);
}

void frmApropos::lblUrl_Click(int index)
{
    if (index == 0) {
        m_services.OuvrirAdresseInternet(lblUrl[0]->text(), this);
        return;
    }
    m_services.OuvrirAvecLeBureau(
        QUrl(QStringLiteral("mailto:") + lblUrl[1]->text()), this,
        QStringLiteral("Aucune application ne permet d'envoyer un e-mail à l'adresse selectionnée."));
}

void frmApropos::StartSysInfo()
{
    const auto outil = TrouverInfosSysteme();
    if (!outil || !m_services.bureau().demarrerProgramme(*outil, {})) {
        m_services.dialogues().message(
            this, QStringLiteral("Les informations système ne sont pas disponibles actuellement"));
    }
}
