#include "ui/options/RechercheCompte.h"

#include "discover/Fournisseurs.h"
#include "discover/MessagesRecherche.h"
#include "discover/RechercheReglages.h"
#include "plateforme/Dialogues.h"
#include "plateforme/Services.h"
#include "plateforme/Twips.h"
#include "ui/options/ControlesPage.h"
#include "ui/options/ZoneTexte.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString TexteRechercher = QStringLiteral("&Rechercher les réglages");
const QString InfobulleRechercher =
    QStringLiteral("Remplir le serveur, le port, la sécurité et l'utilisateur d'après l'adresse e-mail");

}

RechercheCompte::RechercheCompte(Services &services, QWidget *page, int gauche, int haut)
    : QObject(page)
    , m_services(services)
    , m_page(page)
{
    using namespace ControlesPage;
    QLabel *libelle = ajouterLibelle(page, QStringLiteral("Adresse e-mail:"), gauche, haut, 2115, 195);
    txtAdresse = new QLineEdit(page);
    txtAdresse->setToolTip(QStringLiteral("Adresse e-mail du compte"));
    txtAdresse->setAccessibleName(QStringLiteral("Adresse e-mail"));
    libelle->setBuddy(txtAdresse);
    Twips::placer(txtAdresse, gauche, haut + 240, 2115, 315);
    cmdRechercher = ajouterBouton(page, TexteRechercher, InfobulleRechercher, gauche, haut + 690, 2115, 375);
    connect(cmdRechercher, &QPushButton::clicked, this, &RechercheCompte::cmdRechercher_Click);
    connect(txtAdresse, &QLineEdit::returnPressed, this, [this] {
        if (!enCours())
            rechercher();
    });
}

bool RechercheCompte::enCours() const
{
    return m_recherche && m_recherche->enCours();
}

void RechercheCompte::cmdRechercher_Click()
{
    if (!enCours()) {
        rechercher();
        return;
    }
    m_recherche->annuler();
    recherchePrete(false);
}

void RechercheCompte::rechercher()
{
    QString erreur;
    const std::optional<AdresseCourriel> adresse = AdresseCourriel::lire(txtAdresse->text(), erreur);
    if (!adresse) {
        m_services.dialogues().message(m_page, erreur);
        ZoneTexte::selectionner(txtAdresse);
        return;
    }
    ZoneTexte::rogner(txtAdresse);
    delete m_recherche;
    const DossiersProgramme &dossiers = m_services.dossiers();
    m_fournisseurs = Fournisseurs::charger(dossiers.fournisseursLivres(), dossiers.fournisseursUtilisateur());
    m_recherche = RechercheReglages::habituelle(m_fournisseurs, this);
    connect(m_recherche, &RechercheReglages::trouve, this, &RechercheCompte::trouve);
    connect(m_recherche, &RechercheReglages::rienTrouve, this, &RechercheCompte::rienTrouve);
    m_recherche->demarrer(*adresse);
    recherchePrete(true);
}

void RechercheCompte::recherchePrete(bool enCours)
{
    cmdRechercher->setText(enCours ? QStringLiteral("Annu&ler la recherche") : TexteRechercher);
    cmdRechercher->setToolTip(enCours ? QStringLiteral("Arrêter la recherche des réglages") : InfobulleRechercher);
}

void RechercheCompte::trouve(const ReglageTrouve &reglage)
{
    recherchePrete(false);
    if (reglage.oauth2Seulement) {
        const std::optional<Fournisseur> fournisseur = m_fournisseurs.autorisantPour(reglage);
        if (!fournisseur) {
            m_services.dialogues().message(m_page, MessagesRecherche::oauth2Seulement(), Dialogues::Icone::Avertissement);
            return;
        }
        Q_EMIT autorisationRequise(reglage, *fournisseur);
        m_services.dialogues().message(m_page, MessagesRecherche::autorisationRequise(fournisseur->nom));
        return;
    }
    const QString domaine = m_recherche->adresse().domaine;
    // Nothing is filled with a server that an unauthenticated answer put outside the domain
    // unless the user knows it for his provider's.
    if (reglage.aConfirmer
        && !m_services.dialogues().question(m_page, MessagesRecherche::confirmerServeur(domaine, reglage)))
        return;
    Q_EMIT reglagesTrouves(reglage);
    m_services.dialogues().message(m_page, MessagesRecherche::trouve(domaine, reglage));
}

void RechercheCompte::rienTrouve()
{
    recherchePrete(false);
    m_services.dialogues().message(m_page, MessagesRecherche::rienTrouve(m_recherche->adresse().domaine));
}
