#include "ui/options/PageParametres.h"

#include "plateforme/CleDemarrage.h"
#include "plateforme/Dialogues.h"
#include "plateforme/Services.h"
#include "plateforme/SortieSon.h"
#include "plateforme/Twips.h"
#include "store/DemandeTrousseau.h"
#include "store/FichierComptes.h"
#include "store/Reglages.h"
#include "auth/TransfertTrousseau.h"
#include "ui/options/ControlesPage.h"
#include "ui/options/EchecsEcriture.h"
#include "ui/options/PageComptes.h"
#include "ui/options/SystemeOptions.h"
#include "ui/options/ZoneTexte.h"

#include <QIcon>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <algorithm>

namespace {

const QString FinDeLigne = QStringLiteral("\r\n");
const QString NomEntreeDemarrage = QStringLiteral("Vigipost");
const QString InfobulleTrousseau = QStringLiteral("Garder les mots de passe des comptes dans le trousseau du bureau "
                                                  "plutôt que dans le fichier des comptes");
// No account's key looks like this one: asking for it only shows whether a keyring answers.
const QString CleSonde = QStringLiteral("sonde");

// Selects the first item whose text is exactly the stored one; none when no item matches.
void selectionnerValeur(QComboBox *liste, const QString &valeur)
{
    liste->setCurrentIndex(liste->findText(valeur, Qt::MatchExactly | Qt::MatchCaseSensitive));
}

QCheckBox *caseACocher(QWidget *page, const QString &texte, const QString &infobulle, int haut, int largeur,
                       int hauteur)
{
    auto *caseCochee = new QCheckBox(texte, page);
    caseCochee->setToolTip(infobulle);
    ControlesPage::avecMain(caseCochee);
    Twips::placer(caseCochee, 180, haut, largeur, hauteur);
    return caseCochee;
}

QComboBox *listeDeroulante(QWidget *page, const QStringList &valeurs, const QString &infobulle, int gauche,
                           int haut, int largeur)
{
    auto *liste = new QComboBox(page);
    liste->addItems(valeurs);
    liste->setCurrentIndex(-1);
    liste->setToolTip(infobulle);
    ControlesPage::avecMain(liste);
    Twips::placer(liste, gauche, haut, largeur, 315);
    return liste;
}

}

PageParametres::PageParametres(Services &services, const PageComptes &pageComptes, QWidget *parent)
    : QFrame(parent)
    , m_services(services)
    , m_pageComptes(pageComptes)
    , m_sonde(new DemandeTrousseau(this))
    , m_transfert(new TransfertTrousseau(services.comptes(), services.reglages(), services.trousseau(), this))
{
    construire();
    optVerification[TousLesComptes]->setChecked(true);
    lstVerification->setEnabled(false);
    cmdSon[Apercu]->setEnabled(false);

    for (int index = 0; index < int(optVerification.size()); ++index) {
        connect(optVerification[index], &QRadioButton::toggled, this, [this, index](bool choisi) {
            if (choisi)
                optVerification_Click(index);
        });
    }
    for (int index = 0; index < int(cmdSon.size()); ++index)
        connect(cmdSon[index], &QPushButton::clicked, this, [this, index] { cmdSon_Click(index); });
    connect(txtSon, &QLineEdit::textChanged, this, &PageParametres::txtSon_Change);
    connect(cmdValiderParametres, &QPushButton::clicked, this, &PageParametres::cmdValiderParametres_Click);
    // The box shows where the passwords ended up, before the page says why.
    connect(m_transfert, &TransfertTrousseau::termine, this, [this] {
        chkTrousseau->setChecked(m_services.reglages().estActif(CleReglage::Trousseau));
        cmdValiderParametres->setEnabled(true);
        chkTrousseau->setEnabled(true);
    });
}

void PageParametres::construire()
{
    using namespace ControlesPage;
    ajouterEnTete(this, QStringLiteral("PARAMETRES"), 1260, 4560);

    // Each drop-down list sits between the two halves of its sentence.
    QLabel *debutMinutes =
        ajouterLibelle(this, QStringLiteral("Vérifier les messages toutes les"), 180, 600, 2340, 195);
    cboTempsMinutes = listeDeroulante(this,
                                      {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"),
                                       QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("6"),
                                       QStringLiteral("7"), QStringLiteral("8"), QStringLiteral("9"),
                                       QStringLiteral("10"), QStringLiteral("15"), QStringLiteral("20"),
                                       QStringLiteral("25"), QStringLiteral("30"), QStringLiteral("35"),
                                       QStringLiteral("40"), QStringLiteral("45"), QStringLiteral("50"),
                                       QStringLiteral("55"), QStringLiteral("60")},
                                      QStringLiteral("Interval de vérification"), 2580, 540, 855);
    // A drop-down list is named by its labels only, here both halves of its sentence: its own
    // name is its current item.
    debutMinutes->setBuddy(cboTempsMinutes);
    ajouterLibelle(this, QStringLiteral("minutes"), 3495, 600, 660, 195)->setBuddy(cboTempsMinutes);

    ajouterLibelle(this, QStringLiteral("Vérifier "), 180, 1020, 555, 195);
    const auto option = [this](const QString &texte, const QString &infobulle, int haut) {
        auto *bouton = new QRadioButton(texte, this);
        bouton->setToolTip(infobulle);
        avecMain(bouton);
        Twips::placer(bouton, 840, haut, 1635, 195);
        return bouton;
    };
    optVerification[TousLesComptes] =
        option(QStringLiteral("Tous les comptes"), QStringLiteral("Vérifier tous les comptes"), 1020);
    optVerification[ComptesChoisis] =
        option(QStringLiteral("Le(s) compte(s)"), QStringLiteral("Vérifier les comptes sélectionnés"), 1320);
    lstVerification = new QListWidget(this);
    lstVerification->setToolTip(QStringLiteral("Comptes à vérifier"));
    lstVerification->setAccessibleName(lstVerification->toolTip());
    avecMain(lstVerification);
    Twips::placer(lstVerification, 2580, 1020, 1995, 945);

    QLabel *debutSecondes =
        ajouterLibelle(this, QStringLiteral("Afficher la fenêtre des messages pendant"), 180, 2160, 3090, 195);
    cboTempsSecondes = listeDeroulante(this,
                                       {QStringLiteral("5"), QStringLiteral("10"), QStringLiteral("15"),
                                        QStringLiteral("20"), QStringLiteral("25"), QStringLiteral("30"),
                                        QStringLiteral("35"), QStringLiteral("40"), QStringLiteral("45"),
                                        QStringLiteral("50"), QStringLiteral("55"), QStringLiteral("60")},
                                       QStringLiteral("Temps d'affichage de la fenêtre des messages"),
                                       3300, 2100, 675);
    debutSecondes->setBuddy(cboTempsSecondes);
    ajouterLibelle(this, QStringLiteral("secondes"), 4020, 2160, 735, 195)->setBuddy(cboTempsSecondes);

    QLabel *libelleSon = ajouterLibelle(this, QStringLiteral("Son:"), 180, 2460, 1000, 195);
    txtSon = new QLineEdit(this);
    libelleSon->setBuddy(txtSon);
    txtSon->setToolTip(QStringLiteral("Son émis lors de la vérification"));
    Twips::placer(txtSon, 180, 2700, 4395, 315);
    cmdSon[Apercu] = ajouterBouton(this, QString(), QStringLiteral("Aperçu du son"), 180, 3060, 375, 315);
    cmdSon[Apercu]->setIcon(QIcon(QStringLiteral(":/icons/lecture.png")));
    cmdSon[Apercu]->setAccessibleName(cmdSon[Apercu]->toolTip());
    cmdSon[Apercu]->setIconSize(QSize(9, 9));
    cmdSon[ParcourirSon] = ajouterBouton(this, QStringLiteral("&Parcourir"), QStringLiteral("Rechercher un son"),
                                         3060, 3060, 1515, 315);

    ajouterLigne(this, 3480, 120, 4560);
    const QString texteConnexion = QStringLiteral("Ne pas afficher si la connexion Internet est inactive");
    chkConnexionInactive = caseACocher(this, texteConnexion, texteConnexion, 3540, 4395, 195);
    const QString texteAffichage = QStringLiteral("Ne pas afficher si il n'y a aucun message");
    chkAffichage = caseACocher(this, texteAffichage, texteAffichage, 3765, 4335, 195);
    chkNouveauxSeulement = caseACocher(this, QStringLiteral("M'avertir seulement des nouveaux messages"),
                                       QStringLiteral("Afficher la fenêtre seulement quand un message est arrivé "
                                                      "ou qu'un compte passe en erreur"),
                                       3990, 4395, 195);
    chkImmediat = caseACocher(this, QStringLiteral("M'avertir dès l'arrivée d'un message (comptes IMAP)"),
                              QStringLiteral("Garder une connexion ouverte avec chaque serveur IMAP qui le permet "
                                             "(IDLE), pour annoncer un message dès son arrivée"),
                              4215, 4575, 195);
    ajouterLigne(this, 4440, 120, 4560);
    chkDemarrage = caseACocher(this, QStringLiteral("Activer le programme au démarrage de l'ordinateur"),
                               QStringLiteral("Démarrer le programme au démarrage de l'ordinateur"), 4500,
                               4395, 195);
    chkTrousseau = caseACocher(this, QStringLiteral("Conserver les mots de passe dans le trousseau du bureau"),
                               InfobulleTrousseau, 4725, 4575, 195);
    cmdValiderParametres = ajouterBouton(this, QStringLiteral("&Valider"), QStringLiteral("Valider les paramètres"),
                                         1680, 4965, 1215, 375);
}

void PageParametres::charger()
{
    const Reglages &reglages = m_services.reglages();
    chkAffichage->setChecked(reglages.estActif(CleReglage::AffichageZeroMessage));
    chkConnexionInactive->setChecked(reglages.estActif(CleReglage::ConnexionInactive));
    chkNouveauxSeulement->setChecked(reglages.estActif(CleReglage::NouveauxSeulement));
    chkImmediat->setChecked(reglages.estActif(CleReglage::Immediat));
    selectionnerValeur(cboTempsMinutes, reglages.lire(CleReglage::TempsVerification));
    remplirVerification(false);
    const bool choisis = reglages.estActif(CleReglage::Verification);
    optVerification[choisis ? ComptesChoisis : TousLesComptes]->setChecked(true);
    selectionnerValeur(cboTempsSecondes, reglages.lire(CleReglage::TempsAffichage));
    ZoneTexte::ecrire(txtSon, reglages.lire(CleReglage::Son));
    chkDemarrage->setChecked(reglages.estActif(CleReglage::Demarrage));
    chkTrousseau->setChecked(reglages.estActif(CleReglage::Trousseau));
    if (m_pageComptes.nomsComptes().isEmpty())
        optVerification[TousLesComptes]->setChecked(true);
    sonderTrousseau();
}

void PageParametres::sonderTrousseau()
{
    chkTrousseau->setEnabled(false);
    chkTrousseau->setToolTip(QStringLiteral("Recherche du trousseau du bureau..."));
    m_sonde->lire(m_services.trousseau(), CleSonde, [this](const Trousseau::Reponse &reponse) {
        const bool disponible = reponse.etat != Trousseau::Etat::Inaccessible;
        chkTrousseau->setEnabled(disponible && !m_transfert->enCours());
        chkTrousseau->setToolTip(disponible ? InfobulleTrousseau
                                            : QStringLiteral("Aucun trousseau du bureau ne répond (") + reponse.detail
                                                  + QStringLiteral(")."));
    });
}

void PageParametres::optVerification_Click(int index)
{
    lstVerification->setEnabled(index == ComptesChoisis);
    if (index == ComptesChoisis)
        remplirVerification(true);
}

void PageParametres::remplirVerification(bool cochesDuFichier)
{
    lstVerification->clear();
    for (const QString &nom : m_pageComptes.nomsComptes()) {
        auto *entree = new QListWidgetItem(nom, lstVerification);
        entree->setFlags(entree->flags() | Qt::ItemIsUserCheckable);
        const bool coche = cochesDuFichier
                           && m_services.comptes().LireIni(nom, CleCompte::Verification) == CleCompte::Oui;
        entree->setCheckState(coche ? Qt::Checked : Qt::Unchecked);
    }
}

bool PageParametres::auMoinsUnCompteCoche() const
{
    for (int ligne = 0; ligne < lstVerification->count(); ++ligne) {
        if (lstVerification->item(ligne)->checkState() == Qt::Checked)
            return true;
    }
    return false;
}

void PageParametres::txtSon_Change()
{
    cmdSon[Apercu]->setEnabled(!txtSon->text().isEmpty());
}

void PageParametres::cmdSon_Click(int index)
{
    Dialogues &dialogues = m_services.dialogues();
    if (index == ParcourirSon) {
        const QString chemin = dialogues
                                   .fichierAOuvrir(this, QStringLiteral("Parcourir à la recherche d'un fichier son..."),
                                                   m_services.CheminApplication(), SystemeOptions::filtreSons())
                                   .trimmed();
        if (!chemin.isEmpty())
            ZoneTexte::ecrire(txtSon, chemin);
        return;
    }
    const QString son = ZoneTexte::rogner(txtSon);
    if (m_services.son().nombreSorties() <= 0) {
        dialogues.message(this, QStringLiteral("Aucune carte sonore n'est installée sur votre ordinateur."));
        txtSon->clear();
    } else if (!Services::FichierExiste(son)) {
        dialogues.message(this, QStringLiteral("Impossible de lire le fichier son. Celui-ci n'existe pas."));
        ZoneTexte::selectionner(txtSon);
    } else {
        m_services.son().jouer(son);
    }
}

void PageParametres::cmdValiderParametres_Click()
{
    if (pageValide())
        enregistrer();
}

bool PageParametres::pageValide()
{
    Dialogues &dialogues = m_services.dialogues();
    if (cboTempsMinutes->currentIndex() < 0) {
        dialogues.message(this, QStringLiteral("Vous devez selectionner le temps de vérification des messages."));
        cboTempsMinutes->setFocus();
        return false;
    }
    if (optVerification[ComptesChoisis]->isChecked() && !auMoinsUnCompteCoche()) {
        dialogues.message(this, QStringLiteral("Vous avez choisi de ne vérifier l'arrivée de messages que sur "
                                               "certains comptes. Vous devez en sélectionner au moins 1 dans la "
                                               "liste."));
        lstVerification->setFocus();
        return false;
    }
    if (cboTempsSecondes->currentIndex() < 0) {
        dialogues.message(this, QStringLiteral("Vous devez selectionner le temps d'affichage de la fenêtre des "
                                               "messages."));
        cboTempsSecondes->setFocus();
        return false;
    }
    const QString son = ZoneTexte::rogner(txtSon);
    if (!son.isEmpty() && !Services::FichierExiste(son)) {
        dialogues.message(this, QStringLiteral("Le fichier que vous avez sélectionné pour le son est invalide. "
                                               "Celui-ci n'existe pas."));
        ZoneTexte::selectionner(txtSon);
        return false;
    }
    if (m_pageComptes.nomsComptes().isEmpty()) {
        dialogues.message(this, QStringLiteral("Vous ne pouvez pas valider ces paramètres tant que vous n'avez "
                                               "pas saisi de comptes."));
        Q_EMIT comptesManquants();
        return false;
    }
    return true;
}

void PageParametres::enregistrer()
{
    Reglages &reglages = m_services.reglages();
    bool reglagesEcrits = true;
    const auto ecrireReglage = [&](const QString &cle, const QString &valeur) {
        reglagesEcrits = reglages.ecrire(cle, valeur) && reglagesEcrits;
    };
    const auto ecrireActif = [&](const QString &cle, bool actif) {
        reglagesEcrits = reglages.ecrireActif(cle, actif) && reglagesEcrits;
    };
    ecrireReglage(CleReglage::Son, txtSon->text());
    ecrireReglage(CleReglage::TempsAffichage, cboTempsSecondes->currentText());
    ecrireReglage(CleReglage::TempsVerification, cboTempsMinutes->currentText());

    const bool tous = optVerification[TousLesComptes]->isChecked();
    bool comptesEcrits = true;
    for (int ligne = 0; ligne < lstVerification->count(); ++ligne) {
        const QListWidgetItem *entree = lstVerification->item(ligne);
        const bool verifie = tous || entree->checkState() == Qt::Checked;
        comptesEcrits = m_services.comptes().EcrireIni(entree->text(), CleCompte::Verification,
                                                       verifie ? CleCompte::Oui : CleCompte::Non)
                        && comptesEcrits;
    }
    ecrireActif(CleReglage::Verification, !tous);

    const bool auDemarrage = chkDemarrage->isChecked();
    ecrireActif(CleReglage::Demarrage, auDemarrage);
    CleDemarrage &entreeDemarrage = m_services.demarrage();
    const bool entreeEcrite =
        auDemarrage ? entreeDemarrage.EcrireCleDemarrage(
                          NomEntreeDemarrage, m_services.CheminProgramme() + SystemeOptions::nomExecutable())
                    : entreeDemarrage.SupprimerCleDemarrage(NomEntreeDemarrage);

    ecrireActif(CleReglage::AffichageZeroMessage, chkAffichage->isChecked());
    ecrireActif(CleReglage::ConnexionInactive, chkConnexionInactive->isChecked());
    ecrireActif(CleReglage::NouveauxSeulement, chkNouveauxSeulement->isChecked());
    ecrireActif(CleReglage::Immediat, chkImmediat->isChecked());
    Q_EMIT parametresEnregistres(cboTempsSecondes->currentText().toInt() * 10,
                                 cboTempsMinutes->currentText().toInt() * 60);

    QStringList echecs;
    if (!reglagesEcrits)
        echecs.append(EchecsEcriture::reglages());
    if (!comptesEcrits)
        echecs.append(EchecsEcriture::fichierComptes(m_services.comptes()));
    if (!entreeEcrite) {
        echecs.append(auDemarrage ? QStringLiteral("Le programme ne peut pas être activé au démarrage de l'ordinateur.")
                                  : QStringLiteral("Le programme ne peut pas être désactivé au démarrage de "
                                                   "l'ordinateur."));
    }
    if (!transfertDemande()) {
        conclure(echecs, {});
        return;
    }
    // The move answers later: the page waits for it, and says everything at once.
    cmdValiderParametres->setEnabled(false);
    chkTrousseau->setEnabled(false);
    connect(m_transfert, &TransfertTrousseau::termine, this,
            [this, echecs](const QStringList &echecsTrousseau, const QStringList &remarques) {
                conclure(echecs + echecsTrousseau, remarques);
            },
            Qt::SingleShotConnection);
    if (chkTrousseau->isChecked())
        m_transfert->versLeTrousseau();
    else
        m_transfert->versLeFichier();
}

bool PageParametres::transfertDemande() const
{
    // A box that no keyring answered for leaves everything where it is.
    if (!chkTrousseau->isEnabled())
        return false;
    const bool actif = m_services.reglages().estActif(CleReglage::Trousseau);
    if (!chkTrousseau->isChecked())
        return actif;
    if (!actif)
        return true;
    const QList<Compte> comptes = m_services.comptes().comptes();
    return std::any_of(comptes.cbegin(), comptes.cend(), [](const Compte &compte) { return !compte.passe.isEmpty(); });
}

void PageParametres::conclure(const QStringList &echecs, const QStringList &remarques)
{
    if (echecs.isEmpty()) {
        m_services.dialogues().message(this,
                                       (QStringList{QStringLiteral("Les paramètres ont été enregistrés.")} + remarques)
                                           .join(FinDeLigne));
        return;
    }
    m_services.dialogues().message(this,
                                   (QStringList{QStringLiteral("Les paramètres n'ont pas tous pu être enregistrés.")} + echecs
                                    + remarques)
                                       .join(FinDeLigne),
                                   Dialogues::Icone::Critique);
}
