#include "ui/options/PageComptes.h"

#include "app/Dialogues.h"
#include "app/Polices.h"
#include "app/Services.h"
#include "app/Twips.h"
#include "store/FichierComptes.h"
#include "store/Windows1252.h"
#include "ui/options/ControlesPage.h"
#include "ui/options/EchecsEcriture.h"
#include "ui/options/ZoneTexte.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

namespace {

const QString ExempleServeur = QStringLiteral("pop.exemple.fr");
const QString ExempleAdresse = QStringLiteral("jean.dupont@exemple.fr");
const QString FinDeLigne = QStringLiteral("\r\n");
const QString UrlIncorrecte = QStringLiteral("L' URL associée au compte est incorrecte.");

// The boxes as their labels name them, for the messages about one of them.
const std::array<QString, 5> NomsChamps = {
    QStringLiteral("Nom"), QStringLiteral("Serveur POP3"), QStringLiteral("Utilisateur"),
    QStringLiteral("Mot de passe"), QStringLiteral("URL associée"),
};

}

PageComptes::PageComptes(Services &services, QWidget *parent)
    : QFrame(parent)
    , m_services(services)
{
    construire();
    connect(lstComptes, &QListWidget::currentRowChanged, this, &PageComptes::lstComptes_Click);
    for (int index = 0; index < int(txtComptes.size()); ++index) {
        connect(txtComptes[index], &QLineEdit::textChanged, this, &PageComptes::txtComptes_Change);
        txtComptes[index]->setMouseTracking(true);
        txtComptes[index]->installEventFilter(this);
    }
    for (int index = 0; index < int(cmdComptes.size()); ++index) {
        connect(cmdComptes[index], &QPushButton::clicked, this, [this, index] { cmdComptes_Click(index); });
        cmdComptes[index]->setEnabled(false);
    }
    connect(cmdSupprimerURL, &QPushButton::clicked, this, &PageComptes::cmdSupprimerURL_Click);
    cmdSupprimerURL->setEnabled(false);
}

void PageComptes::construire()
{
    using namespace ControlesPage;
    ajouterEnTete(this, QStringLiteral("COMPTES"), 870, 4620);

    lstComptes = new QListWidget(this);
    lstComptes->setToolTip(QStringLiteral("Liste des comptes"));
    avecMain(lstComptes);
    Twips::placer(lstComptes, 120, 600, 4515, 1425);

    const auto zone = [this](const QString &infobulle, int gauche, int haut, int largeur) {
        auto *texte = new QLineEdit(this);
        texte->setToolTip(infobulle);
        Twips::placer(texte, gauche, haut, largeur, 315);
        return texte;
    };
    ajouterLibelle(this, QStringLiteral("Nom:"), 120, 2280, 375, 195);
    txtComptes[Nom] = zone(QStringLiteral("Nom du compte selectionné"), 600, 2220, 4035);
    ajouterLibelle(this, QStringLiteral("Serveur POP3:"), 120, 2700, 1125, 195);
    QLabel *exemple = ajouterLibelle(this, QStringLiteral("(ex: ") + ExempleServeur + QStringLiteral(")"),
                                     120, 2880, 1140, 165);
    QFont petite = Tahoma(6.75);
    // The hint must fit before the field even in the wider fonts that stand in for Tahoma.
    petite.setStretch(QFont::Condensed);
    exemple->setFont(petite);
    txtComptes[Serveur] = zone(QStringLiteral("Nom du serveur"), 1260, 2700, 3375);
    ajouterLibelle(this, QStringLiteral("Utilisateur:"), 120, 3240, 1125, 195);
    txtComptes[Utilisateur] = zone(QStringLiteral("Nom d'utilisateur"), 1260, 3180, 3375);
    ajouterLibelle(this, QStringLiteral("Mot de passe:"), 120, 3720, 1125, 195);
    txtComptes[Passe] = zone(QStringLiteral("Mot de passe du compte"), 1260, 3660, 3375);
    txtComptes[Passe]->setEchoMode(QLineEdit::Password);
    txtComptes[Passe]->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    ajouterLibelle(this, QStringLiteral("URL associée:"), 120, 4200, 1125, 195);
    txtComptes[Url] = zone(QStringLiteral("URL associée au compte"), 1260, 4140, 3075);

    cmdSupprimerURL = ajouterBouton(this, QString(), QStringLiteral("Supprime l' URL associée"),
                                    4380, 4140, 255, 315);
    cmdSupprimerURL->setIcon(QIcon(QStringLiteral(":/icons/effacer.png")));
    cmdSupprimerURL->setIconSize(QSize(9, 9));

    cmdComptes[Ajouter] = ajouterBouton(this, QStringLiteral("&Ajouter"),
                                        QStringLiteral("Ajouter un nouveau compte"), 720, 4740, 1035, 375);
    cmdComptes[Modifier] = ajouterBouton(this, QStringLiteral("&Modifier"),
                                         QStringLiteral("Modifier le compte"), 1800, 4740, 1035, 375);
    cmdComptes[Supprimer] = ajouterBouton(this, QStringLiteral("&Supprimer"),
                                          QStringLiteral("Supprimer le compte"), 2880, 4740, 1035, 375);
}

void PageComptes::RemplirListe()
{
    lstComptes->clear();
    for (const Compte &compte : m_services.comptes().comptes())
        lstComptes->addItem(compte.nom);
}

void PageComptes::selectionner(int ligne)
{
    if (lstComptes->currentRow() == ligne)
        lstComptes_Click();
    else
        lstComptes->setCurrentRow(ligne);
}

QStringList PageComptes::nomsComptes() const
{
    QStringList noms;
    for (int ligne = 0; ligne < lstComptes->count(); ++ligne)
        noms.append(lstComptes->item(ligne)->text());
    return noms;
}

void PageComptes::viderChamps()
{
    for (QLineEdit *champ : txtComptes)
        champ->clear();
}

void PageComptes::lstComptes_Click()
{
    apparenceNormaleURL();
    const QListWidgetItem *selection = lstComptes->currentItem();
    const bool choisi = selection != nullptr;
    cmdComptes[Supprimer]->setEnabled(choisi);
    cmdComptes[Modifier]->setEnabled(choisi);
    if (!choisi) {
        for (int champ = Nom; champ <= Passe; ++champ)
            txtComptes[champ]->clear();
        return;
    }
    const QString nom = selection->text();
    const FichierComptes &comptes = m_services.comptes();
    ZoneTexte::ecrire(txtComptes[Nom], nom);
    ZoneTexte::ecrire(txtComptes[Serveur], comptes.LireIni(nom, CleCompte::Serveur));
    ZoneTexte::ecrire(txtComptes[Utilisateur], comptes.LireIni(nom, CleCompte::Utilisateur));
    ZoneTexte::ecrire(txtComptes[Passe], comptes.LireIni(nom, CleCompte::Passe));
    ZoneTexte::ecrire(txtComptes[Url], comptes.LireIni(nom, CleCompte::Url));
}

void PageComptes::txtComptes_Change()
{
    const auto rempli = [this](Champ champ) { return !txtComptes[champ]->text().trimmed().isEmpty(); };
    cmdComptes[Ajouter]->setEnabled(rempli(Nom) && rempli(Serveur) && rempli(Utilisateur) && rempli(Passe));
    cmdSupprimerURL->setEnabled(rempli(Url));
}

void PageComptes::cmdComptes_Click(int index)
{
    switch (index) {
    case Ajouter:
        ajouterCompte();
        break;
    case Supprimer:
        supprimerCompte();
        break;
    case Modifier:
        modifierCompte();
        break;
    }
}

void PageComptes::cmdSupprimerURL_Click()
{
    txtComptes[Url]->clear();
}

void PageComptes::txtComptes_Click(int index)
{
    if (index == Url && urlAcceptee() && !txtComptes[Url]->text().isEmpty())
        m_services.OuvrirAdresseInternet(txtComptes[Url]->text(), this);
}

void PageComptes::ajouterCompte()
{
    const QString nom = ZoneTexte::rogner(txtComptes[Nom]);
    if (nom.isEmpty()) {
        refuser(QStringLiteral("Vous devez spécifier un nom pour le nouveau compte."), Nom, false);
        return;
    }
    if (!champsValides(QStringLiteral("Vous devez spécifier un serveur pop pour le nouveau compte. (ex: "),
                       QStringLiteral("Vous devez spécifier le nom d'utilisateur pour le nouveau compte. (ex: "),
                       QStringLiteral("Vous devez spécifier un mot de passe pour le nouveau compte.")))
        return;
    if (ligneDe(nom) >= 0) {
        refuser(QStringLiteral("Impossible d'ajouter le compte <") + nom
                    + QStringLiteral(">. Celui-ci existe déjà.") + FinDeLigne
                    + QStringLiteral("Veuillez choisir un autre nom."),
                Nom, true);
        return;
    }
    if (!urlAcceptee() || !champsEnregistrables(Nom))
        return;

    const bool ecrit = ecrire(nom, {{CleCompte::Serveur, txtComptes[Serveur]->text()},
                                    {CleCompte::Utilisateur, txtComptes[Utilisateur]->text()},
                                    {CleCompte::Passe, txtComptes[Passe]->text()},
                                    {CleCompte::Url, txtComptes[Url]->text()},
                                    {CleCompte::Verification, CleCompte::Oui}});
    if (!ecrit) {
        signalerEchecEcriture(QStringLiteral("d'ajouter"), nom);
        return;
    }
    lstComptes->addItem(nom);
    m_services.dialogues().message(this, QStringLiteral("Le compte <") + nom + QStringLiteral("> a été ajouté."));
    selectionner(ligneDe(nom));
}

void PageComptes::supprimerCompte()
{
    const int ligne = lstComptes->currentRow();
    if (ligne < 0)
        return;
    const QString nom = lstComptes->item(ligne)->text();
    if (!m_services.dialogues().question(
            this, QStringLiteral("Êtes vous sûr(e) de vouloir supprimer le compte selectionné <") + nom
                      + QStringLiteral("> ?")))
        return;
    const bool ecrit = ecrire(nom, {{CleCompte::Serveur, QString()},
                                    {CleCompte::Utilisateur, QString()},
                                    {CleCompte::Passe, QString()},
                                    {CleCompte::Url, QString()}});
    if (!ecrit) {
        signalerEchecEcriture(QStringLiteral("de supprimer"), nom);
        return;
    }
    {
        // Taking the entry out must not show its neighbour's fields: the list is filled again below.
        const QSignalBlocker sansSelection(lstComptes);
        delete lstComptes->takeItem(ligne);
    }
    m_services.dialogues().message(this, QStringLiteral("Le compte <") + nom + QStringLiteral("> a été supprimé."));
    RemplirListe();
    selectionner(lstComptes->count() > 0 ? 0 : -1);
}

void PageComptes::modifierCompte()
{
    const int ligne = lstComptes->currentRow();
    if (ligne < 0)
        return;
    const QString nomChoisi = lstComptes->item(ligne)->text();
    if (ZoneTexte::rogner(txtComptes[Nom]) != nomChoisi) {
        m_services.dialogues().message(
            this, QStringLiteral("Vous ne pouvez pas modifier le nom du compte lors de la modification."));
        ZoneTexte::ecrire(txtComptes[Nom], nomChoisi);
        txtComptes[Nom]->setFocus();
        return;
    }
    if (!champsValides(QStringLiteral("Vous devez spécifier un serveur pop pour le compte. (ex: "),
                       QStringLiteral("Vous devez spécifier le nom d'utilisateur pour le compte. (ex: "),
                       QStringLiteral("Vous devez spécifier un mot de passe pour le compte.")))
        return;
    if (!urlAcceptee() || !champsEnregistrables(Serveur))
        return;

    const bool ecrit = ecrire(nomChoisi, {{CleCompte::Serveur, txtComptes[Serveur]->text()},
                                          {CleCompte::Utilisateur, txtComptes[Utilisateur]->text()},
                                          {CleCompte::Passe, txtComptes[Passe]->text()},
                                          {CleCompte::Url, txtComptes[Url]->text()}});
    if (!ecrit) {
        signalerEchecEcriture(QStringLiteral("de modifier"), nomChoisi);
        return;
    }
    m_services.dialogues().message(this, QStringLiteral("Le compte <") + nomChoisi + QStringLiteral("> a été modifié."));
    // Emptied, then filled again from the file: the fields show what was stored.
    selectionner(-1);
    selectionner(ligne);
}

bool PageComptes::champsValides(const QString &serveurManquant, const QString &utilisateurManquant,
                                const QString &passeManquant)
{
    if (ZoneTexte::rogner(txtComptes[Serveur]).isEmpty()) {
        refuser(serveurManquant + ExempleServeur + QStringLiteral(")"), Serveur, false);
        return false;
    }
    if (ZoneTexte::rogner(txtComptes[Utilisateur]).isEmpty()) {
        refuser(utilisateurManquant + ExempleAdresse + QStringLiteral(")"), Utilisateur, false);
        return false;
    }
    // The password is kept as typed, blanks included.
    if (txtComptes[Passe]->text().isEmpty()) {
        refuser(passeManquant, Passe, false);
        return false;
    }
    return true;
}

int PageComptes::ligneDe(const QString &nom) const
{
    const QStringList noms = nomsComptes();
    const auto trouve = std::find_if(noms.cbegin(), noms.cend(), [&nom](const QString &autre) {
        return autre.compare(nom, Qt::CaseInsensitive) == 0;
    });
    return trouve == noms.cend() ? -1 : int(trouve - noms.cbegin());
}

bool PageComptes::urlAcceptee()
{
    const QString url = ZoneTexte::rogner(txtComptes[Url]);
    if (url.isEmpty() || Services::AdresseValide(url))
        return true;
    refuser(UrlIncorrecte, Url, true);
    return false;
}

bool PageComptes::champsEnregistrables(Champ premier)
{
    for (int champ = premier; champ <= Url; ++champ) {
        if (!Windows1252::peutEncoder(txtComptes[champ]->text())) {
            refuser(QStringLiteral("La zone <") + NomsChamps[champ]
                        + QStringLiteral("> contient un caractère qui ne peut pas être enregistré dans le "
                                         "fichier des comptes.")
                        + FinDeLigne + QStringLiteral("Veuillez remplacer ce caractère."),
                    Champ(champ), true);
            return false;
        }
    }
    if (premier == Nom && !FichierComptes::nomDeSectionValide(txtComptes[Nom]->text())) {
        refuser(QStringLiteral("Le nom <") + txtComptes[Nom]->text()
                    + QStringLiteral("> ne peut pas être utilisé pour un compte.") + FinDeLigne
                    + QStringLiteral("Un nom de compte ne peut pas contenir les caractères [ et ], "
                                     "ni commencer par un point-virgule."),
                Nom, true);
        return false;
    }
    return true;
}

bool PageComptes::ecrire(const QString &section, const QList<std::pair<QString, QString>> &valeurs)
{
    FichierComptes &comptes = m_services.comptes();
    return std::all_of(valeurs.cbegin(), valeurs.cend(), [&](const std::pair<QString, QString> &valeur) {
        return comptes.EcrireIni(section, valeur.first, valeur.second);
    });
}

void PageComptes::signalerEchecEcriture(const QString &operation, const QString &nom)
{
    m_services.dialogues().message(
        this,
        QStringLiteral("Impossible ") + operation + QStringLiteral(" le compte <") + nom + QStringLiteral(">.")
            + FinDeLigne + EchecsEcriture::fichierComptes(m_services.comptes()),
        Dialogues::Icone::Critique);
}

void PageComptes::refuser(const QString &message, Champ champ, bool selectionnerTexte)
{
    m_services.dialogues().message(this, message);
    if (selectionnerTexte)
        ZoneTexte::selectionner(txtComptes[champ]);
    else
        txtComptes[champ]->setFocus();
}

void PageComptes::apparenceNormaleURL()
{
    QLineEdit *url = txtComptes[Url];
    QPalette couleurs = url->palette();
    couleurs.setColor(QPalette::Text, QApplication::palette(url).color(QPalette::Text));
    url->setPalette(couleurs);
    url->setCursor(Qt::IBeamCursor);
}

void PageComptes::apparenceLienURL()
{
    QLineEdit *url = txtComptes[Url];
    QPalette couleurs = url->palette();
    couleurs.setColor(QPalette::Text, QColor(0, 0, 255));
    url->setPalette(couleurs);
    url->setCursor(Qt::PointingHandCursor);
}

bool PageComptes::eventFilter(QObject *objet, QEvent *evenement)
{
    const auto champ = std::find(txtComptes.cbegin(), txtComptes.cend(), objet);
    if (champ == txtComptes.cend())
        return QFrame::eventFilter(objet, evenement);
    const bool surUrl = *champ == txtComptes[Url];
    if (evenement->type() == QEvent::MouseMove) {
        if (surUrl && !txtComptes[Url]->text().isEmpty())
            apparenceLienURL();
        else
            apparenceNormaleURL();
    } else if (evenement->type() == QEvent::MouseButtonRelease
               && static_cast<QMouseEvent *>(evenement)->button() == Qt::LeftButton) {
        txtComptes_Click(int(champ - txtComptes.cbegin()));
    }
    return QFrame::eventFilter(objet, evenement);
}
