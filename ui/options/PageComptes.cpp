#include "ui/options/PageComptes.h"

#include "auth/ComptesBureau.h"
#include "auth/SecretsCompte.h"
#include "plateforme/Dialogues.h"
#include "plateforme/FiltreClic.h"
#include "plateforme/Services.h"
#include "plateforme/Twips.h"
#include "store/ConnexionCompte.h"
#include "store/Windows1252.h"
#include "ui/options/ChoixCompteBureau.h"
#include "ui/options/ConnexionParAutorisation.h"
#include "ui/options/ConnexionParPasse.h"
#include "ui/options/ControlesPage.h"
#include "ui/options/EchecsEcriture.h"
#include "ui/options/EssaiCompte.h"
#include "ui/options/RechercheCompte.h"
#include "ui/options/ZoneConnexion.h"
#include "ui/options/ZoneServeur.h"
#include "ui/options/ZoneTexte.h"

#include <QApplication>
#include <QEvent>
#include <QIcon>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

namespace {

const QString ExempleAdresse = QStringLiteral("jean.dupont@exemple.fr");
const QString FinDeLigne = QStringLiteral("\r\n");
const QString UrlIncorrecte = QStringLiteral("L' URL associée au compte est incorrecte.");
// What the clear-text question asks before adding or modifying.
const QString Enregistrer = QStringLiteral("enregistrer");

// The boxes as their labels name them, for the messages about one of them.
const std::array<QString, 5> NomsChamps = {
    QStringLiteral("Nom"), QStringLiteral("Serveur"), QStringLiteral("Utilisateur"),
    QStringLiteral("Mot de passe"), QStringLiteral("URL associée"),
};

using Authentification = ConnexionCompte::Authentification;

// The keys that adding and modifying write, in this order. The check flag is written only when
// set: modifying an account leaves the user's choice alone.
QList<std::pair<QString, QString>> valeursAEcrire(const Compte &compte)
{
    QList<std::pair<QString, QString>> valeurs = {{CleCompte::Serveur, compte.serveur},
                                                  {CleCompte::Utilisateur, compte.utilisateur},
                                                  {CleCompte::Passe, compte.passe},
                                                  {CleCompte::Url, compte.url}};
    if (!compte.verification.isEmpty())
        valeurs.append({CleCompte::Verification, compte.verification});
    valeurs.append({{CleCompte::Securite, compte.securite},
                    {CleCompte::Port, compte.port},
                    {CleCompte::Empreinte, compte.empreinte},
                    {CleCompte::Protocole, compte.protocole}});
    return valeurs;
}

}

PageComptes::PageComptes(Services &services, QWidget *parent)
    : QFrame(parent)
    , m_services(services)
    , m_secrets(new SecretsCompte(services.reglages(), services.trousseau(), services.jetons(), this))
{
    construire();
    connect(lstComptes, &QListWidget::currentRowChanged, this, &PageComptes::lstComptes_Click);
    for (int index = 0; index < int(txtComptes.size()); ++index) {
        connect(txtComptes[index], &QLineEdit::textChanged, this, &PageComptes::txtComptes_Change);
        txtComptes[index]->setMouseTracking(true);
        txtComptes[index]->installEventFilter(this);
    }
    // A double-click in the web-address box opens the address once.
    connect(new FiltreClic(txtComptes[Url]), &FiltreClic::clic, this, [this] { txtComptes_Click(Url); });
    for (int index = 0; index < int(cmdComptes.size()); ++index) {
        connect(cmdComptes[index], &QPushButton::clicked, this, [this, index] { cmdComptes_Click(index); });
        cmdComptes[index]->setEnabled(false);
    }
    connect(cmdSupprimerURL, &QPushButton::clicked, this, &PageComptes::cmdSupprimerURL_Click);
    cmdSupprimerURL->setEnabled(false);
    connect(cmdTester, &QPushButton::clicked, this, &PageComptes::cmdTester_Click);
    const auto remplir = [this](const ReglageTrouve &reglage) {
        zoneServeur->afficher(reglage.protocole, reglage.securite, QString::number(reglage.port));
        ZoneTexte::ecrire(txtComptes[Serveur], reglage.serveur);
        ZoneTexte::ecrire(txtComptes[Utilisateur], reglage.utilisateur);
        // A server found for a saved account is a server its password was never sent to.
        txtServeur_Edite();
    };
    connect(rechercheCompte, &RechercheCompte::reglagesTrouves, this, [this, remplir](const ReglageTrouve &reglage) {
        remplir(reglage);
        zoneConnexion->passerEnAutorisation(std::nullopt);
    });
    connect(rechercheCompte, &RechercheCompte::autorisationRequise, this,
            [this, remplir](const ReglageTrouve &reglage, const Fournisseur &fournisseur) {
        remplir(reglage);
        zoneConnexion->passerEnAutorisation(fournisseur);
    });
    connect(txtComptes[Serveur], &QLineEdit::textEdited, this, &PageComptes::txtServeur_Edite);
    connect(choixCompteBureau, &ChoixCompteBureau::compteChoisi, this, &PageComptes::remplirDuBureau);
    connect(zoneConnexion, &ZoneConnexion::faconChangee, this, &PageComptes::txtComptes_Change);
    connect(essai, &EssaiCompte::confianceAccordee, this, &PageComptes::confianceAccordee);
    connect(m_secrets, &SecretsCompte::nonGarde, this, [this](const QString &message) {
        m_services.dialogues().message(this, message, Dialogues::Icone::Critique);
    });
    connect(m_secrets, &SecretsCompte::nonEfface, this, [this](const QString &message) {
        m_services.dialogues().message(this, message, Dialogues::Icone::Avertissement);
    });
}

void PageComptes::construire()
{
    using namespace ControlesPage;
    ajouterEnTete(this, QStringLiteral("COMPTES"), 870, 4620);

    lstComptes = new QListWidget(this);
    lstComptes->setToolTip(QStringLiteral("Liste des comptes"));
    avecMain(lstComptes);
    // Beside the list, the search that fills the boxes below from an address.
    Twips::placer(lstComptes, 120, 600, 2280, 1065);
    // On the heading's row, above the search, and before it for the keyboard.
    choixCompteBureau = new ChoixCompteBureau(m_services, this, 2520, 105, 2115);
    rechercheCompte = new RechercheCompte(m_services, this, 2520, 600);

    // The controls are made in the keyboard's order.
    ajouterLibelle(this, QStringLiteral("Nom:"), 120, 1920, 375, 195);
    txtComptes[Nom] = ajouterZone(this, QStringLiteral("Nom du compte selectionné"), 600, 1860, 4035, 315);
    zoneServeur = new ZoneServeur(m_services, this);
    txtComptes[Serveur] = zoneServeur->txtServeur;
    cboProtocole = zoneServeur->cboProtocole;
    lblExempleServeur = zoneServeur->lblExempleServeur;
    cboSecurite = zoneServeur->cboSecurite;
    txtPort = zoneServeur->txtPort;

    ajouterLibelle(this, QStringLiteral("Utilisateur:"), 120, 3360, 1125, 195);
    txtComptes[Utilisateur] = ajouterZone(this, QStringLiteral("Nom d'utilisateur"), 1260, 3300, 3375, 315);
    ajouterLibelle(this, QStringLiteral("Mot de passe:"), 120, 3840, 1125, 195);
    zoneConnexion = new ZoneConnexion(m_services, *m_secrets, *zoneServeur, txtComptes[Utilisateur], this);
    txtComptes[Passe] = zoneConnexion->passe->txtPasse;
    cmdConnecter = zoneConnexion->autorisation->cmdConnecter;
    lblAutorisation = zoneConnexion->autorisation->lblAutorisation;
    ajouterLibelle(this, QStringLiteral("URL associée:"), 120, 4320, 1125, 195);
    txtComptes[Url] = ajouterZone(this, QStringLiteral("URL associée au compte"), 1260, 4260, 3075, 315);

    cmdSupprimerURL = ajouterBouton(this, QString(), QStringLiteral("Supprime l' URL associée"),
                                    4380, 4260, 255, 315);
    cmdSupprimerURL->setIcon(QIcon(QStringLiteral(":/icons/effacer.png")));
    cmdSupprimerURL->setIconSize(QSize(9, 9));

    cmdComptes[Ajouter] = ajouterBouton(this, QStringLiteral("&Ajouter"),
                                        QStringLiteral("Ajouter un nouveau compte"), 120, 4740, 1035, 375);
    cmdComptes[Modifier] = ajouterBouton(this, QStringLiteral("&Modifier"),
                                         QStringLiteral("Modifier le compte"), 1245, 4740, 1035, 375);
    cmdComptes[Supprimer] = ajouterBouton(this, QStringLiteral("&Supprimer"),
                                          QStringLiteral("Supprimer le compte"), 2370, 4740, 1035, 375);
    essai = new EssaiCompte(m_services, this);
    cmdTester = essai->cmdTester;

    // What a screen reader says for each control: the caption of its label, or what it does.
    for (int champ = Nom; champ <= Url; ++champ)
        txtComptes[champ]->setAccessibleName(NomsChamps[champ]);
    lstComptes->setAccessibleName(lstComptes->toolTip());
    cmdSupprimerURL->setAccessibleName(cmdSupprimerURL->toolTip());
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

std::optional<Compte> PageComptes::compteChoisi() const
{
    const QListWidgetItem *selection = lstComptes->currentItem();
    if (!selection)
        return std::nullopt;
    return m_services.comptes().compte(selection->text());
}

void PageComptes::lstComptes_Click()
{
    apparenceNormaleURL();
    const std::optional<Compte> choisi = compteChoisi();
    cmdComptes[Supprimer]->setEnabled(choisi.has_value());
    cmdComptes[Modifier]->setEnabled(choisi.has_value());
    if (!choisi) {
        for (int champ = Nom; champ <= Passe; ++champ)
            txtComptes[champ]->clear();
        // A new account is encrypted unless the user says otherwise.
        zoneServeur->afficher(ConnexionCompte::Protocole::Pop3, ConnexionCompte::Securite::Ssl, QString());
        m_confiance = {};
        zoneConnexion->afficher(std::nullopt);
        return;
    }
    const Compte &compte = *choisi;
    ZoneTexte::ecrire(txtComptes[Nom], compte.nom);
    ZoneTexte::ecrire(txtComptes[Serveur], compte.serveur);
    ZoneTexte::ecrire(txtComptes[Utilisateur], compte.utilisateur);
    ZoneTexte::ecrire(txtComptes[Url], compte.url);
    zoneServeur->afficher(ConnexionCompte::lireProtocole(compte.protocole),
                          ConnexionCompte::lireSecurite(compte.securite), compte.port);
    // Held in the file's own form; an unreadable one is dropped, so that saving the account again
    // makes it usable, with the ordinary verification.
    const auto empreinte = ConnexionCompte::lireEmpreinte(compte.empreinte);
    m_confiance = {compte.serveur, empreinte ? ConnexionCompte::texteEmpreinte(*empreinte) : QString()};
    zoneConnexion->afficher(compte);
}

void PageComptes::remplirDuBureau(const CompteBureau &compte)
{
    zoneServeur->afficher(ConnexionCompte::Protocole::Imap,
                          compte.ssl ? ConnexionCompte::Securite::Ssl : ConnexionCompte::Securite::StartTls, QString());
    if (ZoneTexte::rogner(txtComptes[Nom]).isEmpty())
        ZoneTexte::ecrire(txtComptes[Nom], compte.adresse);
    ZoneTexte::ecrire(txtComptes[Serveur], compte.hote);
    ZoneTexte::ecrire(txtComptes[Utilisateur], compte.utilisateur);
    zoneConnexion->suivreCompteBureau(compte.identifiant);
}

void PageComptes::txtServeur_Edite()
{
    zoneConnexion->serveurEdite(compteChoisi(), txtComptes[Serveur]->text());
}

void PageComptes::txtComptes_Change()
{
    const auto rempli = [this](Champ champ) { return !txtComptes[champ]->text().trimmed().isEmpty(); };
    const bool complet = rempli(Nom) && rempli(Serveur) && rempli(Utilisateur)
                         && (rempli(Passe) || zoneConnexion->sansMotDePasse());
    cmdComptes[Ajouter]->setEnabled(complet);
    essai->setSaisieComplete(complet);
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
    if (!nouveauCompteValide())
        return;
    const QString nom = txtComptes[Nom]->text();
    if (ligneDe(nom) >= 0) {
        refuser(QStringLiteral("Impossible d'ajouter le compte <") + nom
                    + QStringLiteral(">. Celui-ci existe déjà.") + FinDeLigne
                    + QStringLiteral("Veuillez choisir un autre nom."),
                txtComptes[Nom], true);
        return;
    }
    if (!saisieEnregistrable(Nom) || !zoneServeur->connexionEnClairAcceptee(nom, Enregistrer))
        return;

    Compte compte = compteSaisi();
    compte.verification = CleCompte::Oui;
    rangerPasse(compte, QStringLiteral("d'ajouter"), [this, nom](const Compte &aEcrire) {
        if (!ecrire(nom, valeursAEcrire(aEcrire)) || !enregistrerAutorisation(aEcrire)) {
            signalerEchecEcriture(QStringLiteral("d'ajouter"), nom);
            return;
        }
        lstComptes->addItem(nom);
        m_services.dialogues().message(this, QStringLiteral("Le compte <") + nom + QStringLiteral("> a été ajouté."));
        selectionner(ligneDe(nom));
    });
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
    const Compte supprime = m_services.comptes().compte(nom);
    QList<std::pair<QString, QString>> effacees = {{CleCompte::Serveur, QString()},
                                                   {CleCompte::Utilisateur, QString()},
                                                   {CleCompte::Passe, QString()},
                                                   {CleCompte::Url, QString()}};
    // An approval goes with its account: the refresh token is a secret like the password.
    if (!supprime.jeton.isEmpty())
        effacees.append({CleCompte::Jeton, QString()});
    if (!ecrire(nom, effacees)) {
        signalerEchecEcriture(QStringLiteral("de supprimer"), nom);
        return;
    }
    m_secrets->effacerCompte(supprime);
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
    if (!champsValides(QStringLiteral("Vous devez spécifier un serveur ") + zoneServeur->nomDuServeur()
                           + QStringLiteral(" pour le compte. (ex: "),
                       QStringLiteral("Vous devez spécifier le nom d'utilisateur pour le compte. (ex: "),
                       QStringLiteral("Vous devez spécifier un mot de passe pour le compte.")))
        return;
    if (!saisieEnregistrable(Serveur) || !zoneServeur->connexionEnClairAcceptee(nomChoisi, Enregistrer))
        return;

    const Compte ancien = m_services.comptes().compte(nomChoisi);
    const Compte compte = compteSaisi();
    const auto ecrireFichier = [this, nomChoisi, ligne, ancien](const Compte &aEcrire) {
        if (!ecrire(nomChoisi, valeursAEcrire(aEcrire)) || !enregistrerAutorisation(aEcrire)) {
            signalerEchecEcriture(QStringLiteral("de modifier"), nomChoisi);
            return;
        }
        const ConnexionParAutorisation *autorisation = zoneConnexion->autorisation;
        m_secrets->suivreModification(ancien, aEcrire, zoneConnexion->facon(),
                                      !autorisation->jeton().isEmpty() || autorisation->serveurEtranger());
        m_services.dialogues().message(this,
                                       QStringLiteral("Le compte <") + nomChoisi + QStringLiteral("> a été modifié."));
        // Emptied, then filled again from the file: the fields show what was stored.
        selectionner(-1);
        selectionner(ligne);
    };
    // The password shown came from the keyring, untouched, and stays under the same key.
    if (passeDuTrousseau(compte)) {
        Compte sansPasse = compte;
        sansPasse.passe.clear();
        ecrireFichier(sansPasse);
        return;
    }
    rangerPasse(compte, QStringLiteral("de modifier"), ecrireFichier);
}

bool PageComptes::passeDuTrousseau(const Compte &compte) const
{
    const std::optional<Compte> choisi = compteChoisi();
    return choisi && zoneConnexion->passe->duTrousseau(*choisi, compte);
}

void PageComptes::rangerPasse(const Compte &compte, const QString &operation,
                              std::function<void(const Compte &)> ecrireFichier)
{
    // An account signed in by authorization or by the desktop has no password to keep.
    if (!m_secrets->trousseauActif() || zoneConnexion->sansMotDePasse()) {
        ecrireFichier(compte);
        return;
    }
    // Nothing else happens on the page until the keyring has answered.
    setEnabled(false);
    m_secrets->rangerPasse(compte, operation, [this, ecrireFichier](const SecretsCompte::PasseRange &range) {
        setEnabled(true);
        if (range.aEcrire)
            ecrireFichier(*range.aEcrire);
        else
            m_services.dialogues().message(this, range.refus, Dialogues::Icone::Critique);
    });
}

bool PageComptes::enregistrerAutorisation(const Compte &compte)
{
    FichierComptes &comptes = m_services.comptes();
    const Authentification facon = zoneConnexion->facon();
    // An account that always signed in with its password keeps its section as it was.
    if (facon == Authentification::Passe && comptes.LireIni(compte.nom, CleCompte::Authentification).isEmpty())
        return true;
    QList<std::pair<QString, QString>> valeurs = {
        {CleCompte::Authentification, ConnexionCompte::texteAuthentification(facon)},
        {CleCompte::Fournisseur, zoneConnexion->fournisseur()}};
    // A server that is not the provider's keeps no approval at all.
    const bool sansApprobation = zoneConnexion->autorisation->serveurEtranger();
    const QString jeton =
        sansApprobation ? QString() : m_secrets->jetonAGarder(compte, zoneConnexion->autorisation->jeton());
    // A new approval replaces the token kept; without one, the token kept stays.
    if (facon != Authentification::OAuth2 || !jeton.isEmpty() || sansApprobation)
        valeurs.append({CleCompte::Jeton, m_secrets->jetonDuFichier(jeton)});
    if (!ecrire(compte.nom, valeurs))
        return false;
    m_secrets->garderJeton(compte, jeton);
    return true;
}

void PageComptes::cmdTester_Click()
{
    // The values typed are tested whether or not they are saved, under a name that may be taken.
    if (!nouveauCompteValide() || !saisieEnregistrable(Nom)
        || !zoneServeur->connexionEnClairAcceptee(txtComptes[Nom]->text(), QStringLiteral("tester")))
        return;
    Compte compte = compteSaisi();
    if (zoneConnexion->preparerEssai(compte, compteChoisi()))
        essai->tester(compte);
}

void PageComptes::confianceAccordee(const Compte &compte, const QString &empreinte)
{
    const QString &serveur = compte.serveur;
    // The boxes may show another account by now: they get the trust only if they show this server.
    if (txtComptes[Serveur]->text().trimmed() == serveur)
        m_confiance = {serveur, empreinte};
    FichierComptes &comptes = m_services.comptes();
    // A saved account of this server keeps the trust at once: the next check uses it.
    const bool enregistre = comptes.LireIni(compte.nom, CleCompte::Serveur) == serveur;
    if (enregistre && !comptes.EcrireIni(compte.nom, CleCompte::Empreinte, empreinte))
        signalerEchecEcriture(QStringLiteral("de modifier"), compte.nom);
}

bool PageComptes::nouveauCompteValide()
{
    if (ZoneTexte::rogner(txtComptes[Nom]).isEmpty()) {
        refuser(QStringLiteral("Vous devez spécifier un nom pour le nouveau compte."), txtComptes[Nom], false);
        return false;
    }
    return champsValides(QStringLiteral("Vous devez spécifier un serveur ") + zoneServeur->nomDuServeur()
                             + QStringLiteral(" pour le nouveau compte. (ex: "),
                         QStringLiteral("Vous devez spécifier le nom d'utilisateur pour le nouveau compte. (ex: "),
                         QStringLiteral("Vous devez spécifier un mot de passe pour le nouveau compte."));
}

bool PageComptes::champsValides(const QString &serveurManquant, const QString &utilisateurManquant,
                                const QString &passeManquant)
{
    if (ZoneTexte::rogner(txtComptes[Serveur]).isEmpty()) {
        refuser(serveurManquant + zoneServeur->exempleServeur() + QStringLiteral(")"), txtComptes[Serveur], false);
        return false;
    }
    if (ZoneTexte::rogner(txtComptes[Utilisateur]).isEmpty()) {
        refuser(utilisateurManquant + ExempleAdresse + QStringLiteral(")"), txtComptes[Utilisateur], false);
        return false;
    }
    // The password is kept as typed, blanks included.
    if (txtComptes[Passe]->text().isEmpty() && !zoneConnexion->sansMotDePasse()) {
        refuser(passeManquant, txtComptes[Passe], false);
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
    refuser(UrlIncorrecte, txtComptes[Url], true);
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
                    txtComptes[champ], true);
            return false;
        }
    }
    if (premier == Nom && !FichierComptes::nomDeSectionValide(txtComptes[Nom]->text())) {
        refuser(QStringLiteral("Le nom <") + txtComptes[Nom]->text()
                    + QStringLiteral("> ne peut pas être utilisé pour un compte.") + FinDeLigne
                    + QStringLiteral("Un nom de compte ne peut pas contenir les caractères [ et ], "
                                     "ni commencer par un point-virgule."),
                txtComptes[Nom], true);
        return false;
    }
    return true;
}

bool PageComptes::saisieEnregistrable(Champ premier)
{
    return urlAcceptee() && champsEnregistrables(premier)
           && zoneServeur->connexionValide(zoneConnexion->facon());
}

Compte PageComptes::compteSaisi() const
{
    const QString serveur = txtComptes[Serveur]->text();
    Compte compte{txtComptes[Nom]->text(),
                  serveur,
                  txtComptes[Utilisateur]->text(),
                  txtComptes[Passe]->text(),
                  txtComptes[Url]->text(),
                  QString(),
                  ConnexionCompte::texteSecurite(*zoneServeur->securiteChoisie()),
                  txtPort->text(),
                  serveur == m_confiance.serveur ? m_confiance.empreinte : QString(),
                  ConnexionCompte::texteProtocole(*zoneServeur->protocoleChoisi())};
    const Authentification facon = zoneConnexion->facon();
    if (facon != Authentification::Passe) {
        compte.authentification = ConnexionCompte::texteAuthentification(facon);
        compte.fournisseur = zoneConnexion->fournisseur();
    }
    return compte;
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

void PageComptes::refuser(const QString &message, QLineEdit *zone, bool selectionnerTexte)
{
    m_services.dialogues().message(this, message);
    if (selectionnerTexte)
        ZoneTexte::selectionner(zone);
    else
        zone->setFocus();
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
    }
    return QFrame::eventFilter(objet, evenement);
}
