#include "ui/options/ConnexionParAutorisation.h"

#include "auth/IdentifiantsApplication.h"
#include "auth/SecretsCompte.h"
#include "discover/Fournisseurs.h"
#include "plateforme/Dialogues.h"
#include "plateforme/Services.h"
#include "store/CleTrousseau.h"
#include "store/ConnexionCompte.h"
#include "ui/options/ControlesPage.h"
#include "ui/options/DialogueAutorisation.h"
#include "ui/options/ZoneServeur.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

bool autorise(const Compte &compte)
{
    return ConnexionCompte::lireAuthentification(compte.authentification) == ConnexionCompte::Authentification::OAuth2;
}

}

ConnexionParAutorisation::ConnexionParAutorisation(Services &services, const SecretsCompte &secrets,
                                                   const ZoneServeur &serveur, QWidget *page)
    : QObject(page)
    , m_services(services)
    , m_secrets(secrets)
    , m_serveur(serveur)
    , m_page(page)
{
    using namespace ControlesPage;
    cmdConnecter = ajouterBouton(page, QStringLiteral("Se &connecter…"),
                                 QStringLiteral("Autoriser Vigipost chez le fournisseur, dans le navigateur"), 3435,
                                 3780, 1200, 315);
    lblAutorisation = ajouterNote(page, 1260, 4110, 3375, 150);
    connect(cmdConnecter, &QPushButton::clicked, this, &ConnexionParAutorisation::cmdConnecter_Click);
    cmdConnecter->setEnabled(false);
}

void ConnexionParAutorisation::choisir(const std::optional<Fournisseur> &fournisseur)
{
    m_fournisseur.clear();
    m_nomFournisseur.clear();
    m_parametres.reset();
    m_jeton.clear();
    if (fournisseur && !fournisseur->id.isEmpty()) {
        m_fournisseur = fournisseur->id;
        m_nomFournisseur = fournisseur->nom;
        m_parametres = fournisseur->oauth2;
    }
    cmdConnecter->setEnabled(m_parametres.has_value());
    afficherEtat();
}

void ConnexionParAutorisation::serveurEdite(const QString &serveur)
{
    if (m_parametres && !m_parametres->hoteAutorise(serveur))
        m_jeton.clear();
    afficherEtat();
}

bool ConnexionParAutorisation::serveurEtranger() const
{
    const QString serveur = m_serveur.txtServeur->text();
    return active() && m_parametres && !serveur.trimmed().isEmpty() && !m_parametres->hoteAutorise(serveur);
}

void ConnexionParAutorisation::afficherEtat()
{
    if (!active())
        lblAutorisation->clear();
    else if (!m_parametres)
        lblAutorisation->setText(QStringLiteral("Connexion par autorisation chez ") + m_nomFournisseur
                                 + QStringLiteral(", absent de la table des fournisseurs."));
    else if (serveurEtranger())
        lblAutorisation->setText(QStringLiteral("Ce serveur n'est pas celui de ") + m_nomFournisseur
                                 + QStringLiteral(" : l'autorisation ne lui est jamais envoyée."));
    else if (!m_jeton.isEmpty())
        lblAutorisation->setText(QStringLiteral("Vigipost est autorisé chez ") + m_nomFournisseur
                                 + QStringLiteral(" : enregistrez le compte (Ajouter ou Modifier)."));
    else
        lblAutorisation->setText(QStringLiteral("Connexion par autorisation chez ") + m_nomFournisseur
                                 + QStringLiteral("."));
}

std::optional<Fournisseur> ConnexionParAutorisation::fournisseurDe(const Compte &compte) const
{
    if (!autorise(compte))
        return std::nullopt;
    const std::optional<Fournisseur> connu =
        Fournisseurs::charger(m_services.dossiers().fournisseursLivres(), m_services.dossiers().fournisseursUtilisateur())
            .parId(compte.fournisseur);
    // A provider gone from the files keeps the account's way of signing in; only a new approval waits.
    Fournisseur fournisseur;
    fournisseur.id = compte.fournisseur;
    fournisseur.nom = compte.fournisseur;
    return connu.value_or(fournisseur);
}

void ConnexionParAutorisation::cmdConnecter_Click()
{
    if (!m_parametres)
        return;
    const ParametresOAuth2 &parametres = *m_parametres;
    if (parametres.identifiantClient.isEmpty()) {
        m_services.dialogues().message(m_page, texteSansIdentifiantApplication(m_nomFournisseur),
                                       Dialogues::Icone::Avertissement);
        return;
    }
    const QStringList &portees = m_serveur.protocoleChoisi() == ConnexionCompte::Protocole::Pop3
                                     ? parametres.porteesPop3
                                     : parametres.porteesImap;
    auto *dialogue = new DialogueAutorisation(m_services, m_nomFournisseur, parametres, portees, m_page);
    dialogue->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialogue, &DialogueAutorisation::accordee, this, &ConnexionParAutorisation::approbationRecue);
    dialogue->open();
    dialogue->demarrer();
}

void ConnexionParAutorisation::approbationRecue(const QString &jeton)
{
    m_jeton = jeton;
    afficherEtat();
}

bool ConnexionParAutorisation::preparerEssai(Compte &compte, const std::optional<Compte> &enregistre)
{
    const std::optional<QString> jeton = jetonEssaye(compte, enregistre);
    if (!jeton) {
        m_services.dialogues().message(m_page,
                                       QStringLiteral("Le compte <") + compte.nom
                                           + QStringLiteral("> n'est pas encore connecté : appuyez sur « Se "
                                                            "connecter… » pour autoriser Vigipost chez ")
                                           + m_nomFournisseur + QStringLiteral(", puis testez-le."),
                                       Dialogues::Icone::Avertissement);
        return false;
    }
    compte.jeton = *jeton;
    return true;
}

std::optional<QString> ConnexionParAutorisation::jetonEssaye(const Compte &compte,
                                                             const std::optional<Compte> &enregistre) const
{
    if (!m_jeton.isEmpty())
        return m_jeton;
    // Kept under the account's name, server and user: boxes that name another have none.
    if (!enregistre || !autorise(*enregistre) || CleTrousseau(*enregistre) != CleTrousseau(compte))
        return std::nullopt;
    if (enregistre->jeton.isEmpty() && !m_secrets.trousseauActif())
        return std::nullopt;
    return enregistre->jeton;
}
