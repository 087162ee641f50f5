#include "ui/options/PageMessagerie.h"

#include "plateforme/Dialogues.h"
#include "plateforme/Services.h"
#include "plateforme/Twips.h"
#include "store/Reglages.h"
#include "ui/options/ControlesPage.h"
#include "ui/options/EchecsEcriture.h"
#include "ui/options/NomProgramme.h"
#include "ui/options/SystemeOptions.h"
#include "ui/options/ZoneTexte.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString FinDeLigne = QStringLiteral("\r\n");
const QString CommentEnlever = QStringLiteral(
    "Si vous désirez enlever le programme de messagerie, supprimez toutes les données dans les zones "
    "de texte et appuyez sur le bouton Valider.");

}

PageMessagerie::PageMessagerie(Services &services, QWidget *parent)
    : QFrame(parent)
    , m_services(services)
{
    construire();
    for (int index = 0; index < int(cmdMessagerie.size()); ++index)
        connect(cmdMessagerie[index], &QPushButton::clicked, this, [this, index] { cmdMessagerie_Click(index); });
}

void PageMessagerie::construire()
{
    using namespace ControlesPage;
    ajouterEnTete(this, QStringLiteral("MESSAGERIE"), 1185, 4620);

    // A box named by its label, for screen readers.
    const auto zone = [this](QLabel *libelle, const QString &infobulle, int gauche, int haut, int largeur) {
        QLineEdit *texte = ajouterZone(this, infobulle, gauche, haut, largeur, 285);
        libelle->setBuddy(texte);
        return texte;
    };
    txtMessagerie[Nom] = zone(ajouterLibelle(this, QStringLiteral("Nom:"), 120, 1020, 375, 195),
                              QStringLiteral("Nom du programme de messagerie"), 660, 900, 3975);
    txtMessagerie[Chemin] = zone(ajouterLibelle(this, QStringLiteral("Chemin d'accès:"), 120, 1680, 2000, 195),
                                 QStringLiteral("Chemin d'accès du programme de messagerie"), 120, 1920, 4515);
    cmdMessagerie[Parcourir] = ajouterBouton(this, QStringLiteral("&Parcourir"),
                                             QStringLiteral("Rechercher un fichier"), 3300, 2280, 1335, 315);
    txtMessagerie[LigneCommande] =
        zone(ajouterLibelle(this, QStringLiteral("Ligne de commande:"), 120, 2640, 2000, 195),
             QStringLiteral("Ligne de commande du programme de messagerie"), 120, 2880, 4515);
    ajouterLigne(this, 4620, 120, 4620);
    cmdMessagerie[Valider] = ajouterBouton(this, QStringLiteral("&Valider"),
                                           QStringLiteral("Valider les données"), 1740, 4740, 1335, 435);
}

void PageMessagerie::charger()
{
    const Reglages &reglages = m_services.reglages();
    ZoneTexte::ecrire(txtMessagerie[Nom], reglages.lire(CleReglage::NomMessagerie));
    ZoneTexte::ecrire(txtMessagerie[Chemin], reglages.lire(CleReglage::CheminMessagerie));
    ZoneTexte::ecrire(txtMessagerie[LigneCommande], reglages.lire(CleReglage::LigneCommandeMessagerie));
}

void PageMessagerie::cmdMessagerie_Click(int index)
{
    if (index == Parcourir)
        parcourir();
    else
        valider();
}

void PageMessagerie::parcourir()
{
    const QString chemin = m_services.dialogues()
                               .fichierAOuvrir(this, QStringLiteral("Parcourir à la recherche d'un programme..."),
                                               m_services.CheminApplication(), SystemeOptions::filtreProgrammes(),
                                               SystemeOptions::filtreExecutables())
                               .trimmed();
    if (chemin.isEmpty())
        return;
    ZoneTexte::ecrire(txtMessagerie[Chemin], chemin);
    QLineEdit *nom = txtMessagerie[Nom];
    if (nom->text().isEmpty())
        ZoneTexte::ecrire(nom, nomProgrammePropose(chemin));
    // From the insertion point to the end: a name just proposed is wholly selected, a name the
    // user typed keeps his insertion point.
    const int debut = nom->cursorPosition();
    nom->setSelection(debut, nom->text().length() - debut);
    nom->setFocus();
}

void PageMessagerie::valider()
{
    const QString nom = ZoneTexte::rogner(txtMessagerie[Nom]);
    const QString chemin = ZoneTexte::rogner(txtMessagerie[Chemin]);
    const QString ligneCommande = ZoneTexte::rogner(txtMessagerie[LigneCommande]);

    if (nom.isEmpty() && chemin.isEmpty() && ligneCommande.isEmpty()) {
        const bool sansMessagerie = m_services.dialogues().question(
            this, QStringLiteral("Aucun programme de messagerie n'a été saisi.") + FinDeLigne
                      + QStringLiteral("Désirez-vous qu'il n'y ait pas de programme de messagerie ?"));
        if (!sansMessagerie)
            return;
    } else if (nom.isEmpty()) {
        refuser(QStringLiteral("Vous devez spécifier un nom pour le programme de messagerie.") + FinDeLigne
                    + CommentEnlever,
                Nom);
        return;
    } else if (chemin.isEmpty()) {
        refuser(QStringLiteral("Vous devez spécifier un chemin d'accès pour le programme de messagerie.")
                    + FinDeLigne + CommentEnlever,
                Chemin);
        return;
    } else if (!Services::FichierExiste(chemin)) {
        m_services.dialogues().message(this, QStringLiteral("Le fichier du programme de messagerie n'existe pas."));
        ZoneTexte::selectionner(txtMessagerie[Chemin]);
        return;
    }

    if (enregistrer()) {
        m_services.dialogues().message(this, QStringLiteral("Le programme de messagerie a été enregistré."));
    } else {
        m_services.dialogues().message(
            this, QStringLiteral("Le programme de messagerie n'a pas pu être enregistré.") + FinDeLigne
                      + EchecsEcriture::reglages(),
            Dialogues::Icone::Critique);
    }
    // The captions follow what is stored, also after a write that failed part way.
    Q_EMIT messagerieEnregistree();
}

bool PageMessagerie::enregistrer()
{
    Reglages &reglages = m_services.reglages();
    bool ecrit = reglages.ecrire(CleReglage::CheminMessagerie, txtMessagerie[Chemin]->text());
    ecrit = reglages.ecrire(CleReglage::NomMessagerie, txtMessagerie[Nom]->text()) && ecrit;
    return reglages.ecrire(CleReglage::LigneCommandeMessagerie, txtMessagerie[LigneCommande]->text()) && ecrit;
}

void PageMessagerie::refuser(const QString &message, Champ champ)
{
    m_services.dialogues().message(this, message);
    txtMessagerie[champ]->setFocus();
}
