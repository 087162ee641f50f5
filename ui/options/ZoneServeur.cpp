#include "ui/options/ZoneServeur.h"

#include "plateforme/Dialogues.h"
#include "plateforme/Services.h"
#include "plateforme/Twips.h"
#include "ui/options/ControlesPage.h"
#include "ui/options/ZoneTexte.h"

#include <QComboBox>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <algorithm>
#include <array>

namespace {

const QString FinDeLigne = QStringLiteral("\r\n");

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

}

ZoneServeur::ZoneServeur(Services &services, QWidget *page)
    : QObject(page)
    , m_services(services)
    , m_page(page)
{
    using namespace ControlesPage;
    QLabel *libelleServeur = ajouterLibelle(page, QStringLiteral("Serveur:"), 120, 2340, 1125, 195);
    lblExempleServeur = ajouterNote(page, 120, 2520, 1140, 165);
    cboProtocole = new QComboBox(page);
    // The drop-down comes first on the server's row: the label names it; the page names the box.
    libelleServeur->setBuddy(cboProtocole);
    for (const ModeProtocole &mode : ModesProtocole)
        cboProtocole->addItem(mode.texte);
    cboProtocole->setToolTip(QStringLiteral("Protocole du serveur de messagerie"));
    avecMain(cboProtocole);
    Twips::placer(cboProtocole, 1260, 2340, 855, 315);
    afficherExempleServeur();
    txtServeur = ajouterZone(page, QStringLiteral("Nom du serveur"), 2175, 2340, 2460, 315);

    QLabel *libelleSecurite = ajouterLibelle(page, QStringLiteral("Sécurité:"), 120, 2880, 1125, 195);
    cboSecurite = new QComboBox(page);
    // A drop-down list is named by its label only: its own name is its current item.
    libelleSecurite->setBuddy(cboSecurite);
    for (const auto &mode : ModesSecurite)
        cboSecurite->addItem(mode.first);
    cboSecurite->setToolTip(QStringLiteral("Sécurité de la connexion au serveur"));
    avecMain(cboSecurite);
    Twips::placer(cboSecurite, 1260, 2820, 1455, 315);
    ajouterLibelle(page, QStringLiteral("Port:"), 2835, 2880, 450, 195);
    txtPort = ajouterZone(page, QStringLiteral("Port du serveur (vide : port habituel du mode choisi)"), 3315, 2820,
                          1320, 315);
    txtPort->setAccessibleName(QStringLiteral("Port"));

    connect(cboSecurite, &QComboBox::currentIndexChanged, this, &ZoneServeur::cboSecurite_Click);
    connect(cboProtocole, &QComboBox::currentIndexChanged, this, &ZoneServeur::cboProtocole_Click);
}

std::optional<Protocole> ZoneServeur::protocoleChoisi() const
{
    const int index = cboProtocole->currentIndex();
    if (index < 0)
        return std::nullopt;
    return ModesProtocole[index].protocole;
}

std::optional<Securite> ZoneServeur::securiteChoisie() const
{
    const int index = cboSecurite->currentIndex();
    if (index < 0)
        return std::nullopt;
    return ModesSecurite[index].second;
}

QString ZoneServeur::exempleServeur() const
{
    return modeDe(protocoleChoisi()).exempleServeur;
}

QString ZoneServeur::nomDuServeur() const
{
    return modeDe(protocoleChoisi()).nomDansLesMessages;
}

void ZoneServeur::afficher(std::optional<Protocole> protocole, std::optional<Securite> securite, const QString &port)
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

void ZoneServeur::afficherExempleServeur()
{
    lblExempleServeur->setText(QStringLiteral("(ex: ") + exempleServeur() + QStringLiteral(")"));
}

void ZoneServeur::cboProtocole_Click()
{
    afficherExempleServeur();
    suivrePortHabituel();
}

void ZoneServeur::cboSecurite_Click()
{
    suivrePortHabituel();
}

void ZoneServeur::suivrePortHabituel()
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

bool ZoneServeur::connexionValide(ConnexionCompte::Authentification facon)
{
    using Authentification = ConnexionCompte::Authentification;
    Dialogues &dialogues = m_services.dialogues();
    const auto protocole = protocoleChoisi();
    if (!protocole) {
        dialogues.message(m_page, QStringLiteral("Vous devez choisir le protocole du serveur."));
        cboProtocole->setFocus();
        return false;
    }
    const auto securite = securiteChoisie();
    if (!securite) {
        dialogues.message(m_page, QStringLiteral("Vous devez choisir la sécurité de la connexion au serveur."));
        cboSecurite->setFocus();
        return false;
    }
    // Such an account would fail at every check: the question about a password in clear does
    // not apply to it.
    if (*securite == Securite::Aucune && facon != Authentification::Passe) {
        dialogues.message(m_page, facon == Authentification::OAuth2
                                      ? QStringLiteral("Un compte connecté par autorisation doit choisir SSL/TLS "
                                                       "ou STARTTLS : son jeton ne circule jamais en clair.")
                                      : QStringLiteral("Un compte du bureau doit choisir SSL/TLS ou STARTTLS : "
                                                       "ses identifiants ne circulent jamais en clair."));
        cboSecurite->setFocus();
        return false;
    }
    if (!ConnexionCompte::lirePort(ZoneTexte::rogner(txtPort), *protocole, *securite)) {
        dialogues.message(m_page, QStringLiteral("Le port doit être un nombre de 1 à 65535.") + FinDeLigne
                                      + QStringLiteral("Laissez la zone vide pour utiliser le port habituel du mode "
                                                       "choisi."));
        ZoneTexte::selectionner(txtPort);
        return false;
    }
    return true;
}

bool ZoneServeur::connexionEnClairAcceptee(const QString &nom, const QString &verbe)
{
    if (securiteChoisie() != Securite::Aucune || serveurDeCetteMachine(txtServeur->text()))
        return true;
    return m_services.dialogues().question(
        m_page, QStringLiteral("Le mot de passe du compte <") + nom
                    + QStringLiteral("> circulera en clair sur le réseau.") + FinDeLigne
                    + QStringLiteral("Voulez-vous vraiment ") + verbe
                    + QStringLiteral(" ce compte sans connexion sécurisée ?"));
}
