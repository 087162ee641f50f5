#include "ui/options/PageComptes.h"

#include "plateforme/Dialogues.h"
#include "plateforme/FiltreClic.h"
#include "plateforme/Polices.h"
#include "plateforme/Services.h"
#include "plateforme/Twips.h"
#include "store/DemandeTrousseau.h"
#include "auth/IdentifiantsApplication.h"
#include "auth/JetonsOAuth2.h"
#include "auth/ComptesBureau.h"
#include "check/DialogueCompte.h"
#include "discover/Fournisseurs.h"
#include "store/CleTrousseau.h"
#include "store/Reglages.h"
#include "store/Windows1252.h"
#include "ui/options/ChoixCompteBureau.h"
#include "ui/options/ControlesPage.h"
#include "ui/options/DescriptionCertificat.h"
#include "ui/options/DialogueAutorisation.h"
#include "ui/options/EchecsEcriture.h"
#include "ui/options/RechercheCompte.h"
#include "ui/options/ZoneTexte.h"

#include <QApplication>
#include <QComboBox>
#include <QCryptographicHash>
#include <QEvent>
#include <QHostAddress>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

namespace {

const QString ExempleAdresse = QStringLiteral("jean.dupont@exemple.fr");
const QString FinDeLigne = QStringLiteral("\r\n");
const QString UrlIncorrecte = QStringLiteral("L' URL associée au compte est incorrecte.");
const QString DebutErreur = QStringLiteral(" [ERREUR");
// The account signs in by authorization.
bool autorise(const Compte &compte)
{
    return ConnexionCompte::lireAuthentification(compte.authentification) == ConnexionCompte::Authentification::OAuth2;
}
// What the clear-text question asks before adding or modifying.
const QString Enregistrer = QStringLiteral("enregistrer");

// The boxes as their labels name them, for the messages about one of them.
const std::array<QString, 5> NomsChamps = {
    QStringLiteral("Nom"), QStringLiteral("Serveur"), QStringLiteral("Utilisateur"),
    QStringLiteral("Mot de passe"), QStringLiteral("URL associée"),
};

using Protocole = ConnexionCompte::Protocole;
using Securite = ConnexionCompte::Securite;

// The protocol drop-down's items, in their order, with the example server each one shows.
struct ModeProtocole
{
    QString texte;
    Protocole protocole;
    QString exempleServeur;
    // As "Vous devez spécifier un serveur pop ..." names it.
    QString nomDansLesMessages;
};
const std::array<ModeProtocole, 2> ModesProtocole = {{
    {QStringLiteral("POP3"), Protocole::Pop3, QStringLiteral("pop.exemple.fr"), QStringLiteral("pop")},
    {QStringLiteral("IMAP"), Protocole::Imap, QStringLiteral("imap.exemple.fr"), QStringLiteral("imap")},
}};

// The security drop-down's items, in their order.
const std::array<std::pair<QString, Securite>, 3> ModesSecurite = {{
    {QStringLiteral("SSL/TLS"), Securite::Ssl},
    {QStringLiteral("STARTTLS"), Securite::StartTls},
    {QStringLiteral("Aucune"), Securite::Aucune},
}};

const ModeProtocole &modeDe(std::optional<Protocole> protocole)
{
    return ModesProtocole[protocole == Protocole::Imap ? 1 : 0];
}

QString portHabituel(Protocole protocole, Securite securite)
{
    return QString::number(ConnexionCompte::portParDefaut(protocole, securite));
}

// The port that some protocol and security use by default: the user did not choose it.
bool portHabituelQuelconque(const QString &port)
{
    return std::any_of(ModesProtocole.cbegin(), ModesProtocole.cend(), [&port](const ModeProtocole &protocole) {
        return std::any_of(ModesSecurite.cbegin(), ModesSecurite.cend(), [&](const auto &securite) {
            return port == portHabituel(protocole.protocole, securite.second);
        });
    });
}

// A password sent in clear to this machine never crosses a network.
bool serveurDeCetteMachine(const QString &serveur)
{
    return serveur.compare(QStringLiteral("localhost"), Qt::CaseInsensitive) == 0
           || QHostAddress(serveur).isLoopback();
}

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

// " [3 messages reçus]" or " [ERREUR: ...]" as a sentence shows it.
QString sansCrochets(const QString &resultat)
{
    QString texte = resultat;
    if (texte.startsWith(QStringLiteral(" [")))
        texte.remove(0, 2);
    if (texte.endsWith(QLatin1Char(']')))
        texte.chop(1);
    return texte;
}

}

PageComptes::PageComptes(Services &services, QWidget *parent)
    : QFrame(parent)
    , m_services(services)
    , m_essai(new DialogueCompte(this))
    , m_demandeTrousseau(new DemandeTrousseau(this))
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
    connect(cboSecurite, &QComboBox::currentIndexChanged, this, &PageComptes::cboSecurite_Click);
    connect(cboProtocole, &QComboBox::currentIndexChanged, this, &PageComptes::cboProtocole_Click);
    connect(cmdTester, &QPushButton::clicked, this, &PageComptes::cmdTester_Click);
    cmdTester->setEnabled(false);
    connect(cmdConnecter, &QPushButton::clicked, this, &PageComptes::cmdConnecter_Click);
    cmdConnecter->setEnabled(false);
    const auto remplir = [this](const ReglageTrouve &reglage) {
        afficherConnexion(reglage.protocole, reglage.securite, QString::number(reglage.port));
        ZoneTexte::ecrire(txtComptes[Serveur], reglage.serveur);
        ZoneTexte::ecrire(txtComptes[Utilisateur], reglage.utilisateur);
        // A server found for a saved account is a server its password was never sent to.
        txtServeur_Edite();
    };
    connect(rechercheCompte, &RechercheCompte::reglagesTrouves, this, [this, remplir](const ReglageTrouve &reglage) {
        remplir(reglage);
        passerEnAutorisation(std::nullopt);
    });
    connect(rechercheCompte, &RechercheCompte::autorisationRequise, this,
            [this, remplir](const ReglageTrouve &reglage, const Fournisseur &fournisseur) {
        remplir(reglage);
        passerEnAutorisation(fournisseur);
    });
    connect(txtComptes[Passe], &QLineEdit::textEdited, this, [this] {
        m_passeDuTrousseau = false;
        m_passeEnregistre = false;
        m_passeRetire = false;
    });
    connect(txtComptes[Serveur], &QLineEdit::textEdited, this, &PageComptes::txtServeur_Edite);
    connect(choixCompteBureau, &ChoixCompteBureau::compteChoisi, this, &PageComptes::remplirDuBureau);
    for (const Champ champ : {Serveur, Utilisateur}) {
        connect(txtComptes[champ], &QLineEdit::textChanged, this, [this] {
            if (compteDuBureau()
                && (txtComptes[Serveur]->text() != m_compteBureau.serveur
                    || txtComptes[Utilisateur]->text() != m_compteBureau.utilisateur))
                quitterCompteBureau();
        });
    }
    // Queued: the result is read once the socket's own signals have returned, and never by a
    // page that is gone.
    connect(m_essai, &DialogueCompte::termine, this, &PageComptes::essaiTermine, Qt::QueuedConnection);
    m_essai->setJetons(m_services.jetons());
}

PageComptes::~PageComptes()
{
    // Closing the window abandons a test under way (its dialogue goes with the page); the
    // pointer must not stay busy.
    if (m_essaiEnCours)
        QApplication::restoreOverrideCursor();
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

    const auto zone = [this](const QString &infobulle, int gauche, int haut, int largeur) {
        auto *texte = new QLineEdit(this);
        texte->setToolTip(infobulle);
        Twips::placer(texte, gauche, haut, largeur, 315);
        return texte;
    };
    ajouterLibelle(this, QStringLiteral("Nom:"), 120, 1920, 375, 195);
    txtComptes[Nom] = zone(QStringLiteral("Nom du compte selectionné"), 600, 1860, 4035);
    QLabel *libelleServeur = ajouterLibelle(this, QStringLiteral("Serveur:"), 120, 2340, 1125, 195);
    lblExempleServeur = ajouterLibelle(this, QString(), 120, 2520, 1140, 165);
    QFont petite = Tahoma(6.75);
    // The hint must fit before the field even in the wider fonts that stand in for Tahoma.
    petite.setStretch(QFont::Condensed);
    lblExempleServeur->setFont(petite);
    cboProtocole = new QComboBox(this);
    // The drop-down comes first on the server's row: the label names it, the box is named below.
    libelleServeur->setBuddy(cboProtocole);
    for (const ModeProtocole &mode : ModesProtocole)
        cboProtocole->addItem(mode.texte);
    cboProtocole->setToolTip(QStringLiteral("Protocole du serveur de messagerie"));
    avecMain(cboProtocole);
    Twips::placer(cboProtocole, 1260, 2340, 855, 315);
    afficherExempleServeur();
    txtComptes[Serveur] = zone(QStringLiteral("Nom du serveur"), 2175, 2340, 2460);

    QLabel *libelleSecurite = ajouterLibelle(this, QStringLiteral("Sécurité:"), 120, 2880, 1125, 195);
    cboSecurite = new QComboBox(this);
    // A drop-down list is named by its label only: its own name is its current item.
    libelleSecurite->setBuddy(cboSecurite);
    for (const auto &mode : ModesSecurite)
        cboSecurite->addItem(mode.first);
    cboSecurite->setToolTip(QStringLiteral("Sécurité de la connexion au serveur"));
    avecMain(cboSecurite);
    Twips::placer(cboSecurite, 1260, 2820, 1455, 315);
    ajouterLibelle(this, QStringLiteral("Port:"), 2835, 2880, 450, 195);
    txtPort = zone(QStringLiteral("Port du serveur (vide : port habituel du mode choisi)"), 3315, 2820, 1320);

    ajouterLibelle(this, QStringLiteral("Utilisateur:"), 120, 3360, 1125, 195);
    txtComptes[Utilisateur] = zone(QStringLiteral("Nom d'utilisateur"), 1260, 3300, 3375);
    ajouterLibelle(this, QStringLiteral("Mot de passe:"), 120, 3840, 1125, 195);
    txtComptes[Passe] = zone(QStringLiteral("Mot de passe du compte"), 1260, 3780, 2115);
    txtComptes[Passe]->setEchoMode(QLineEdit::Password);
    txtComptes[Passe]->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    // Beside the password, which it replaces where the provider takes none.
    cmdConnecter = ajouterBouton(this, QStringLiteral("Se &connecter…"),
                                 QStringLiteral("Autoriser Vigipost chez le fournisseur, dans le navigateur"), 3435,
                                 3780, 1200, 315);
    lblAutorisation = ajouterLibelle(this, QString(), 1260, 4110, 3375, 150);
    lblAutorisation->setFont(petite);
    ajouterLibelle(this, QStringLiteral("URL associée:"), 120, 4320, 1125, 195);
    txtComptes[Url] = zone(QStringLiteral("URL associée au compte"), 1260, 4260, 3075);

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
    cmdTester = ajouterBouton(this, QStringLiteral("&Tester"),
                              QStringLiteral("Tester le compte avec les valeurs saisies"), 3495, 4740, 1035, 375);

    // What a screen reader says for each control: the caption of its label, or what it does.
    for (int champ = Nom; champ <= Url; ++champ)
        txtComptes[champ]->setAccessibleName(NomsChamps[champ]);
    txtPort->setAccessibleName(QStringLiteral("Port"));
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

void PageComptes::lstComptes_Click()
{
    apparenceNormaleURL();
    const QListWidgetItem *selection = lstComptes->currentItem();
    const bool choisi = selection != nullptr;
    cmdComptes[Supprimer]->setEnabled(choisi);
    cmdComptes[Modifier]->setEnabled(choisi);
    m_demandeTrousseau->abandonner();
    m_passeDuTrousseau = false;
    m_passeEnregistre = false;
    m_passeRetire = false;
    if (!choisi) {
        for (int champ = Nom; champ <= Passe; ++champ)
            txtComptes[champ]->clear();
        // A new account is encrypted unless the user says otherwise.
        afficherConnexion(Protocole::Pop3, Securite::Ssl, QString());
        m_confiance = {};
        passerEnAutorisation(std::nullopt);
        quitterCompteBureau();
        return;
    }
    const Compte compte = m_services.comptes().compte(selection->text());
    ZoneTexte::ecrire(txtComptes[Nom], compte.nom);
    ZoneTexte::ecrire(txtComptes[Serveur], compte.serveur);
    ZoneTexte::ecrire(txtComptes[Utilisateur], compte.utilisateur);
    ZoneTexte::ecrire(txtComptes[Url], compte.url);
    afficherConnexion(ConnexionCompte::lireProtocole(compte.protocole), ConnexionCompte::lireSecurite(compte.securite),
                      compte.port);
    // Held in the file's own form; an unreadable one is dropped, so that saving the account again
    // makes it usable, with the ordinary verification.
    const auto empreinte = ConnexionCompte::lireEmpreinte(compte.empreinte);
    m_confiance = {compte.serveur, empreinte ? ConnexionCompte::texteEmpreinte(*empreinte) : QString()};
    if (ConnexionCompte::lireAuthentification(compte.authentification) == ConnexionCompte::Authentification::Bureau) {
        suivreCompteBureau(compte.fournisseur);
        return;
    }
    quitterCompteBureau();
    // An account signed in by authorization has no password, in the file or the keyring.
    if (!autorise(compte))
        afficherPasseEnregistre(compte);
    lireAutorisation(compte);
}

void PageComptes::lireAutorisation(const Compte &compte)
{
    if (!autorise(compte)) {
        passerEnAutorisation(std::nullopt);
        return;
    }
    const QString nom = QString::fromLatin1(Fournisseurs::NomFichier);
    const std::optional<Fournisseur> connu =
        Fournisseurs::charger(m_services.CheminDocuments() + nom, m_services.CheminApplication() + nom)
            .parId(compte.fournisseur);
    // A provider gone from the files keeps the account's way of signing in; only a new approval waits.
    Fournisseur fournisseur;
    fournisseur.id = compte.fournisseur;
    fournisseur.nom = compte.fournisseur;
    passerEnAutorisation(connu.value_or(fournisseur));
}

void PageComptes::passerEnAutorisation(const std::optional<Fournisseur> &fournisseur)
{
    m_autorisation = {};
    if (fournisseur && !fournisseur->id.isEmpty())
        m_autorisation = {fournisseur->id, fournisseur->nom, fournisseur->oauth2, QString()};
    const bool autorisation = enAutorisation();
    if (autorisation) {
        quitterCompteBureau();
        oublierPasse();
    }
    txtComptes[Passe]->setEnabled(!autorisation);
    cmdConnecter->setEnabled(m_autorisation.parametres.has_value());
    if (!autorisation)
        lblAutorisation->clear();
    else if (m_autorisation.parametres)
        lblAutorisation->setText(QStringLiteral("Connexion par autorisation chez ") + m_autorisation.nomFournisseur
                                 + QStringLiteral("."));
    else
        lblAutorisation->setText(QStringLiteral("Connexion par autorisation chez ") + m_autorisation.nomFournisseur
                                 + QStringLiteral(", absent de la table des fournisseurs."));
    txtComptes_Change();
}

void PageComptes::cmdConnecter_Click()
{
    if (!m_autorisation.parametres)
        return;
    const ParametresOAuth2 &parametres = *m_autorisation.parametres;
    if (parametres.identifiantClient.isEmpty()) {
        m_services.dialogues().message(this, texteSansIdentifiantApplication(m_autorisation.nomFournisseur),
                                       Dialogues::Icone::Avertissement);
        return;
    }
    const QStringList &portees =
        protocoleChoisi() == Protocole::Pop3 ? parametres.porteesPop3 : parametres.porteesImap;
    auto *dialogue = new DialogueAutorisation(m_services, m_autorisation.nomFournisseur, parametres, portees, this);
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialogue, &DialogueAutorisation::accordee, this, &PageComptes::approbationRecue);
    dialogue->open();
    dialogue->demarrer();
}

void PageComptes::approbationRecue(const QString &jeton)
{
    m_autorisation.jeton = jeton;
    lblAutorisation->setText(QStringLiteral("Vigipost est autorisé chez ") + m_autorisation.nomFournisseur
                             + QStringLiteral(" : enregistrez le compte (Ajouter ou Modifier)."));
}

bool PageComptes::enregistrerAutorisation(const Compte &compte)
{
    FichierComptes &comptes = m_services.comptes();
    const bool autorisation = enAutorisation();
    const bool bureau = compteDuBureau();
    // An account that always signed in with its password keeps its section as it was.
    if (!autorisation && !bureau && comptes.LireIni(compte.nom, CleCompte::Authentification).isEmpty())
        return true;
    using Authentification = ConnexionCompte::Authentification;
    const Authentification facon =
        bureau ? Authentification::Bureau : autorisation ? Authentification::OAuth2 : Authentification::Passe;
    QList<std::pair<QString, QString>> valeurs = {
        {CleCompte::Authentification, ConnexionCompte::texteAuthentification(facon)},
        {CleCompte::Fournisseur, bureau ? m_compteBureau.identifiant : m_autorisation.fournisseur}};
    // A test of the approval may have had the provider rotate its refresh token: the new one is kept.
    JetonsOAuth2 *jetons = m_services.jetons();
    const QString jeton = jetons ? jetons->rafraichissementActuel(compte, m_autorisation.jeton) : m_autorisation.jeton;
    const bool dansLeTrousseau = trousseauActif() && !jeton.isEmpty();
    // A new approval replaces the token kept, and one in the keyring leaves none in the file that
    // would be read first; without a new approval, the token kept stays.
    if (!autorisation || !jeton.isEmpty())
        valeurs.append({CleCompte::Jeton, dansLeTrousseau ? QString() : jeton});
    if (!ecrire(compte.nom, valeurs))
        return false;
    if (dansLeTrousseau)
        m_services.trousseau().ecrire(CleJetonTrousseau(compte), jeton, this,
                                      [this, nom = compte.nom](const Trousseau::Reponse &reponse) {
            if (reponse.etat != Trousseau::Etat::Reussi)
                m_services.dialogues().message(this,
                                               QStringLiteral("Le trousseau du bureau n'a pas pu garder l'autorisation "
                                                              "du compte <")
                                                   + nom + QStringLiteral("> (") + reponse.detail
                                                   + QStringLiteral(") : appuyez à nouveau sur Se connecter…"),
                                               Dialogues::Icone::Critique);
        });
    return true;
}

void PageComptes::remplirDuBureau(const CompteBureau &compte)
{
    afficherConnexion(Protocole::Imap, compte.ssl ? Securite::Ssl : Securite::StartTls, QString());
    if (ZoneTexte::rogner(txtComptes[Nom]).isEmpty())
        ZoneTexte::ecrire(txtComptes[Nom], compte.adresse);
    ZoneTexte::ecrire(txtComptes[Serveur], compte.hote);
    ZoneTexte::ecrire(txtComptes[Utilisateur], compte.utilisateur);
    suivreCompteBureau(compte.identifiant);
}

void PageComptes::suivreCompteBureau(const QString &identifiant)
{
    passerEnAutorisation(std::nullopt);
    oublierPasse();
    m_compteBureau = {identifiant, txtComptes[Serveur]->text(), txtComptes[Utilisateur]->text()};
    txtComptes[Passe]->setEnabled(false);
    txtComptes[Passe]->setPlaceholderText(QStringLiteral("(comptes en ligne du bureau)"));
    txtComptes_Change();
}

void PageComptes::quitterCompteBureau()
{
    if (!compteDuBureau())
        return;
    m_compteBureau = {};
    txtComptes[Passe]->setEnabled(true);
    txtComptes[Passe]->setPlaceholderText(QString());
    txtComptes_Change();
}

void PageComptes::oublierPasse()
{
    m_demandeTrousseau->abandonner();
    m_passeDuTrousseau = false;
    m_passeEnregistre = false;
    m_passeRetire = false;
    txtComptes[Passe]->clear();
}

void PageComptes::afficherPasseEnregistre(const Compte &compte)
{
    m_passeEnregistre = true;
    ZoneTexte::ecrire(txtComptes[Passe], compte.passe);
    if (!trousseauActif() || !compte.passe.isEmpty())
        return;
    // The box shows the stored password's length, once the keyring has answered.
    m_passeDuTrousseau = true;
    m_demandeTrousseau->lire(m_services.trousseau(), CleTrousseau(compte), [this](const Trousseau::Reponse &reponse) {
        if (reponse.etat == Trousseau::Etat::Reussi && m_passeDuTrousseau)
            ZoneTexte::ecrire(txtComptes[Passe], reponse.secret);
    });
}

void PageComptes::txtServeur_Edite()
{
    const QListWidgetItem *selection = lstComptes->currentItem();
    if (!selection)
        return;
    const Compte compte = m_services.comptes().compte(selection->text());
    const bool serveurEnregistre = txtComptes[Serveur]->text().trimmed() == compte.serveur;
    if (serveurEnregistre && m_passeRetire) {
        m_passeRetire = false;
        afficherPasseEnregistre(compte);
    } else if (!serveurEnregistre && m_passeEnregistre) {
        // The saved password was never given to this server: the user types it again for it.
        m_demandeTrousseau->abandonner();
        m_passeDuTrousseau = false;
        m_passeEnregistre = false;
        m_passeRetire = true;
        txtComptes[Passe]->clear();
    }
}

void PageComptes::afficherConnexion(std::optional<Protocole> protocole, std::optional<Securite> securite,
                                    const QString &port)
{
    const auto indexProtocole = std::find_if(ModesProtocole.cbegin(), ModesProtocole.cend(),
                                             [&protocole](const ModeProtocole &mode) { return mode.protocole == protocole; });
    cboProtocole->setCurrentIndex(indexProtocole == ModesProtocole.cend() ? -1
                                                                          : int(indexProtocole - ModesProtocole.cbegin()));
    const auto indexSecurite = std::find_if(ModesSecurite.cbegin(), ModesSecurite.cend(),
                                            [&securite](const auto &item) { return item.second == securite; });
    cboSecurite->setCurrentIndex(indexSecurite == ModesSecurite.cend() ? -1
                                                                       : int(indexSecurite - ModesSecurite.cbegin()));
    ZoneTexte::ecrire(txtPort, port.isEmpty() && protocole && securite ? portHabituel(*protocole, *securite) : port);
}

std::optional<Protocole> PageComptes::protocoleChoisi() const
{
    const int index = cboProtocole->currentIndex();
    if (index < 0)
        return std::nullopt;
    return ModesProtocole[index].protocole;
}

std::optional<Securite> PageComptes::securiteChoisie() const
{
    const int index = cboSecurite->currentIndex();
    if (index < 0)
        return std::nullopt;
    return ModesSecurite[index].second;
}

QString PageComptes::exempleServeur() const
{
    return modeDe(protocoleChoisi()).exempleServeur;
}

QString PageComptes::nomDuServeur() const
{
    return modeDe(protocoleChoisi()).nomDansLesMessages;
}

void PageComptes::afficherExempleServeur()
{
    lblExempleServeur->setText(QStringLiteral("(ex: ") + exempleServeur() + QStringLiteral(")"));
}

void PageComptes::cboProtocole_Click()
{
    afficherExempleServeur();
    suivrePortHabituel();
}

void PageComptes::cboSecurite_Click()
{
    suivrePortHabituel();
}

void PageComptes::suivrePortHabituel()
{
    const auto protocole = protocoleChoisi();
    const auto securite = securiteChoisie();
    if (!protocole || !securite)
        return;
    // A port the user chose stays; a usual one follows the protocol and the mode.
    const QString port = txtPort->text().trimmed();
    if (port.isEmpty() || portHabituelQuelconque(port))
        ZoneTexte::ecrire(txtPort, portHabituel(*protocole, *securite));
}

void PageComptes::txtComptes_Change()
{
    const auto rempli = [this](Champ champ) { return !txtComptes[champ]->text().trimmed().isEmpty(); };
    const bool complet = rempli(Nom) && rempli(Serveur) && rempli(Utilisateur) && (rempli(Passe) || sansMotDePasse());
    cmdComptes[Ajouter]->setEnabled(complet);
    cmdTester->setEnabled(complet && !m_essaiEnCours);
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
    if (!saisieEnregistrable(Nom) || !connexionEnClairAcceptee(nom, Enregistrer))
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
    const bool autorisation = autorise(supprime);
    if (!supprime.jeton.isEmpty())
        effacees.append({CleCompte::Jeton, QString()});
    if (!ecrire(nom, effacees)) {
        signalerEchecEcriture(QStringLiteral("de supprimer"), nom);
        return;
    }
    if (trousseauActif()) {
        effacerEntree(supprime, CleTrousseau(supprime), QStringLiteral("Le mot de passe"));
        if (autorisation)
            effacerEntree(supprime, CleJetonTrousseau(supprime), QStringLiteral("Le jeton d'autorisation"));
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
    if (!champsValides(QStringLiteral("Vous devez spécifier un serveur ") + nomDuServeur() + QStringLiteral(" pour le compte. (ex: "),
                       QStringLiteral("Vous devez spécifier le nom d'utilisateur pour le compte. (ex: "),
                       QStringLiteral("Vous devez spécifier un mot de passe pour le compte.")))
        return;
    if (!saisieEnregistrable(Serveur) || !connexionEnClairAcceptee(nomChoisi, Enregistrer))
        return;

    const Compte ancien = m_services.comptes().compte(nomChoisi);
    const Compte compte = compteSaisi();
    const auto ecrireFichier = [this, nomChoisi, ligne, ancien](const Compte &aEcrire) {
        if (!ecrire(nomChoisi, valeursAEcrire(aEcrire)) || !enregistrerAutorisation(aEcrire)) {
            signalerEchecEcriture(QStringLiteral("de modifier"), nomChoisi);
            return;
        }
        // Another server or user: the password now lives under another key. An account signed in
        // by authorization or by the desktop keeps none at all.
        if (trousseauActif() && ancien.passe.isEmpty()
            && (CleTrousseau(ancien) != CleTrousseau(aEcrire) || sansMotDePasse()))
            effacerEntree(ancien, CleTrousseau(ancien), QStringLiteral("Le mot de passe"));
        if (trousseauActif() && ancien.jeton.isEmpty() && autorise(ancien))
            suivreJetonDuTrousseau(ancien, aEcrire);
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

bool PageComptes::trousseauActif() const
{
    return m_services.reglages().lire(CleReglage::Trousseau) == QLatin1String("1");
}

bool PageComptes::passeDuTrousseau(const Compte &compte) const
{
    const QListWidgetItem *selection = lstComptes->currentItem();
    return m_passeDuTrousseau && selection
           && CleTrousseau(m_services.comptes().compte(selection->text())) == CleTrousseau(compte);
}

void PageComptes::rangerPasse(const Compte &compte, const QString &operation,
                              std::function<void(const Compte &)> ecrireFichier)
{
    // An account signed in by authorization or by the desktop has no password to keep.
    if (!trousseauActif() || sansMotDePasse()) {
        ecrireFichier(compte);
        return;
    }
    // Nothing else happens on the page until the keyring has answered.
    setEnabled(false);
    m_demandeTrousseau->ecrire(m_services.trousseau(), CleTrousseau(compte), compte.passe,
                               [this, compte, operation, ecrireFichier](const Trousseau::Reponse &reponse) {
        setEnabled(true);
        if (reponse.etat != Trousseau::Etat::Reussi) {
            m_services.dialogues().message(
                this,
                QStringLiteral("Impossible ") + operation + QStringLiteral(" le compte <") + compte.nom
                    + QStringLiteral(">.") + FinDeLigne
                    + QStringLiteral("Le trousseau du bureau n'a pas pu garder son mot de passe (") + reponse.detail
                    + QStringLiteral(")."),
                Dialogues::Icone::Critique);
            return;
        }
        Compte sansPasse = compte;
        sansPasse.passe.clear();
        ecrireFichier(sansPasse);
    });
}

void PageComptes::effacerEntree(const Compte &compte, const QString &cle, const QString &secret)
{
    m_services.trousseau().effacer(cle, this, [this, compte, secret](const Trousseau::Reponse &reponse) {
        if (reponse.etat == Trousseau::Etat::Inaccessible)
            m_services.dialogues().message(this,
                                           secret + QStringLiteral(" du compte <") + compte.nom
                                               + QStringLiteral("> n'a pas pu être effacé du trousseau (")
                                               + reponse.detail + QStringLiteral(")."),
                                           Dialogues::Icone::Avertissement);
    });
}

void PageComptes::suivreJetonDuTrousseau(const Compte &ancien, const Compte &nouveau)
{
    const bool autreCle = CleJetonTrousseau(ancien) != CleJetonTrousseau(nouveau);
    // Without a new approval, the one kept follows the account to its new key.
    if (enAutorisation() && m_autorisation.jeton.isEmpty()) {
        if (autreCle)
            deplacerJeton(ancien, nouveau);
        return;
    }
    // A new approval under another key, or no authorization any more: the old token serves nothing.
    if (!enAutorisation() || autreCle)
        effacerEntree(ancien, CleJetonTrousseau(ancien), QStringLiteral("L'ancien jeton d'autorisation"));
}

void PageComptes::deplacerJeton(const Compte &ancien, const Compte &nouveau)
{
    const auto echec = [this, nom = nouveau.nom](const QString &detail) {
        m_services.dialogues().message(this,
                                       QStringLiteral("L'autorisation du compte <") + nom
                                           + QStringLiteral("> n'a pas pu suivre le compte dans le trousseau (")
                                           + detail + QStringLiteral(") : appuyez à nouveau sur Se connecter…"),
                                       Dialogues::Icone::Critique);
    };
    const auto recopier = [this, ancien, nouveau, echec](const Trousseau::Reponse &lu) {
        if (lu.etat == Trousseau::Etat::Absent)
            return;
        if (lu.etat != Trousseau::Etat::Reussi) {
            echec(lu.detail);
            return;
        }
        // The old entry goes only once the new one is stored: a failure loses nothing.
        m_services.trousseau().ecrire(CleJetonTrousseau(nouveau), lu.secret, this,
                                      [this, ancien, echec](const Trousseau::Reponse &ecrit) {
            if (ecrit.etat == Trousseau::Etat::Reussi)
                effacerEntree(ancien, CleJetonTrousseau(ancien), QStringLiteral("L'ancien jeton d'autorisation"));
            else
                echec(ecrit.detail);
        });
    };
    m_services.trousseau().lire(CleJetonTrousseau(ancien), this, recopier);
}

void PageComptes::cmdTester_Click()
{
    // The values typed are tested whether or not they are saved, under a name that may be taken.
    if (!nouveauCompteValide() || !saisieEnregistrable(Nom)
        || !connexionEnClairAcceptee(txtComptes[Nom]->text(), QStringLiteral("tester")))
        return;
    Compte compte = compteSaisi();
    // The stored password is the keyring's to give, at the test's own time.
    if (passeDuTrousseau(compte))
        compte.passe.clear();
    if (enAutorisation()) {
        const std::optional<QString> jeton = jetonEssaye(compte);
        if (!jeton) {
            m_services.dialogues().message(this,
                                           QStringLiteral("Le compte <") + compte.nom
                                               + QStringLiteral("> n'est pas encore connecté : appuyez sur « Se "
                                                                "connecter… » pour autoriser Vigipost chez ")
                                               + m_autorisation.nomFournisseur + QStringLiteral(", puis testez-le."),
                                           Dialogues::Icone::Avertissement);
            return;
        }
        compte.jeton = *jeton;
    }
    lancerEssai(compte);
}

std::optional<QString> PageComptes::jetonEssaye(const Compte &compte) const
{
    if (!m_autorisation.jeton.isEmpty())
        return m_autorisation.jeton;
    const QListWidgetItem *selection = lstComptes->currentItem();
    if (!selection)
        return std::nullopt;
    const Compte enregistre = m_services.comptes().compte(selection->text());
    // Kept under the account's name, server and user: boxes that name another have none.
    if (!autorise(enregistre) || CleTrousseau(enregistre) != CleTrousseau(compte))
        return std::nullopt;
    if (enregistre.jeton.isEmpty() && !trousseauActif())
        return std::nullopt;
    return enregistre.jeton;
}

void PageComptes::lancerEssai(const Compte &compte)
{
    m_compteEssaye = compte;
    m_essaiEnCours = true;
    txtComptes_Change();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_essai->setTrousseau(trousseauActif() ? &m_services.trousseau() : nullptr);
    m_essai->demarrer(compte);
}

void PageComptes::essaiTermine()
{
    m_essaiEnCours = false;
    QApplication::restoreOverrideCursor();
    txtComptes_Change();
    const QString resultat = m_essai->TexteResultat();
    // A server that showed no certificate at all leaves nothing to trust: a plain error.
    const bool certificatAJuger = resultat == LiaisonServeur::TexteCertificatRefuse
                                  && !m_essai->certificatRefuse().certificat.isNull();
    if (certificatAJuger) {
        proposerConfiance();
        return;
    }
    const QString compte = QStringLiteral("Le compte <") + m_compteEssaye.nom;
    if (resultat.startsWith(DebutErreur))
        m_services.dialogues().message(this,
                                       compte + QStringLiteral("> ne répond pas correctement :") + FinDeLigne
                                           + sansCrochets(resultat),
                                       Dialogues::Icone::Avertissement);
    else
        m_services.dialogues().message(this, compte + QStringLiteral("> répond : ") + sansCrochets(resultat)
                                                 + QStringLiteral("."));
}

void PageComptes::proposerConfiance()
{
    const CertificatRefuse refus = m_essai->certificatRefuse();
    const QString serveur = m_compteEssaye.serveur;
    if (!m_services.dialogues().question(this, DescriptionCertificat::question(refus, serveur)))
        return;
    const QString empreinte = ConnexionCompte::texteEmpreinte(refus.certificat.digest(QCryptographicHash::Sha256));
    // The boxes may show another account by now: they get the trust only if they show this server.
    if (txtComptes[Serveur]->text().trimmed() == serveur)
        m_confiance = {serveur, empreinte};
    const QString nom = m_compteEssaye.nom;
    FichierComptes &comptes = m_services.comptes();
    // A saved account of this server keeps the trust at once: the next check uses it.
    const bool enregistre = comptes.LireIni(nom, CleCompte::Serveur) == serveur;
    if (enregistre && !comptes.EcrireIni(nom, CleCompte::Empreinte, empreinte))
        signalerEchecEcriture(QStringLiteral("de modifier"), nom);
    Compte compte = m_compteEssaye;
    compte.empreinte = empreinte;
    lancerEssai(compte);
}

bool PageComptes::nouveauCompteValide()
{
    if (ZoneTexte::rogner(txtComptes[Nom]).isEmpty()) {
        refuser(QStringLiteral("Vous devez spécifier un nom pour le nouveau compte."), txtComptes[Nom], false);
        return false;
    }
    return champsValides(QStringLiteral("Vous devez spécifier un serveur ") + nomDuServeur()
                             + QStringLiteral(" pour le nouveau compte. (ex: "),
                         QStringLiteral("Vous devez spécifier le nom d'utilisateur pour le nouveau compte. (ex: "),
                         QStringLiteral("Vous devez spécifier un mot de passe pour le nouveau compte."));
}

bool PageComptes::champsValides(const QString &serveurManquant, const QString &utilisateurManquant,
                                const QString &passeManquant)
{
    if (ZoneTexte::rogner(txtComptes[Serveur]).isEmpty()) {
        refuser(serveurManquant + exempleServeur() + QStringLiteral(")"), txtComptes[Serveur], false);
        return false;
    }
    if (ZoneTexte::rogner(txtComptes[Utilisateur]).isEmpty()) {
        refuser(utilisateurManquant + ExempleAdresse + QStringLiteral(")"), txtComptes[Utilisateur], false);
        return false;
    }
    // The password is kept as typed, blanks included.
    if (txtComptes[Passe]->text().isEmpty() && !sansMotDePasse()) {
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
    return urlAcceptee() && champsEnregistrables(premier) && connexionValide();
}

bool PageComptes::connexionValide()
{
    const auto protocole = protocoleChoisi();
    if (!protocole) {
        m_services.dialogues().message(this, QStringLiteral("Vous devez choisir le protocole du serveur."));
        cboProtocole->setFocus();
        return false;
    }
    const auto securite = securiteChoisie();
    if (!securite) {
        m_services.dialogues().message(
            this, QStringLiteral("Vous devez choisir la sécurité de la connexion au serveur."));
        cboSecurite->setFocus();
        return false;
    }
    if (*securite == Securite::Aucune && enAutorisation()) {
        m_services.dialogues().message(this, QStringLiteral("Un compte connecté par autorisation doit choisir SSL/TLS "
                                                            "ou STARTTLS : son jeton ne circule jamais en clair."));
        cboSecurite->setFocus();
        return false;
    }
    if (!ConnexionCompte::lirePort(ZoneTexte::rogner(txtPort), *protocole, *securite)) {
        refuser(QStringLiteral("Le port doit être un nombre de 1 à 65535.") + FinDeLigne
                    + QStringLiteral("Laissez la zone vide pour utiliser le port habituel du mode choisi."),
                txtPort, true);
        return false;
    }
    return true;
}

bool PageComptes::connexionEnClairAcceptee(const QString &nom, const QString &verbe)
{
    if (securiteChoisie() != Securite::Aucune || serveurDeCetteMachine(txtComptes[Serveur]->text()))
        return true;
    return m_services.dialogues().question(
        this, QStringLiteral("Le mot de passe du compte <") + nom
                  + QStringLiteral("> circulera en clair sur le réseau.") + FinDeLigne
                  + QStringLiteral("Voulez-vous vraiment ") + verbe
                  + QStringLiteral(" ce compte sans connexion sécurisée ?"));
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
                  ConnexionCompte::texteSecurite(*securiteChoisie()),
                  txtPort->text(),
                  serveur == m_confiance.serveur ? m_confiance.empreinte : QString(),
                  ConnexionCompte::texteProtocole(*protocoleChoisi())};
    if (compteDuBureau()) {
        compte.authentification = ConnexionCompte::texteAuthentification(ConnexionCompte::Authentification::Bureau);
        compte.fournisseur = m_compteBureau.identifiant;
    } else if (enAutorisation()) {
        compte.authentification = ConnexionCompte::texteAuthentification(ConnexionCompte::Authentification::OAuth2);
        compte.fournisseur = m_autorisation.fournisseur;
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
