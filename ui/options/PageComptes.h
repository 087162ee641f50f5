#pragma once

#include "store/FichierComptes.h"

#include <QFrame>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class ChoixCompteBureau;
struct CompteBureau;
class EssaiCompte;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class RechercheCompte;
class SecretsCompte;
class Services;
class ZoneConnexion;
class ZoneServeur;

// The accounts page of the options window: the list of the accounts of the account file, the
// boxes of the account chosen, and the buttons that add, change and remove it, each writing its
// keys at once; there is no separate save. The server boxes, the sign-in zone and the test have
// their own files; the account's secrets are stored by SecretsCompte.
class PageComptes : public QFrame
{
    Q_OBJECT

public:
    enum Champ { Nom, Serveur, Utilisateur, Passe, Url };
    enum Bouton { Ajouter, Supprimer, Modifier };

    PageComptes(Services &services, QWidget *parent);

    // Fills the list with the sections of the account file that have a server, in file order.
    void RemplirListe();
    // Selects an entry (-1 for none) and fills the fields again, even when it was selected.
    void selectionner(int ligne);
    QStringList nomsComptes() const;
    void viderChamps();
    // The web-address box without its link look.
    void apparenceNormaleURL();

    QListWidget *lstComptes;
    std::array<QLineEdit *, 5> txtComptes;
    std::array<QPushButton *, 3> cmdComptes;
    QPushButton *cmdSupprimerURL;
    // The protocol, the server, the security and the port.
    ZoneServeur *zoneServeur;
    // The password box, or what stands for it where the account signs in another way.
    ZoneConnexion *zoneConnexion;
    EssaiCompte *essai;
    // The controls of those parts that the page's users reach by name.
    QComboBox *cboProtocole;
    QLabel *lblExempleServeur;
    QComboBox *cboSecurite;
    QLineEdit *txtPort;
    QPushButton *cmdTester;
    // Approves Vigipost at the provider, for an account that signs in by authorization; the line
    // under the password box says where the approval stands.
    QPushButton *cmdConnecter;
    QLabel *lblAutorisation;
    // The address box and its search button, which fill the boxes below.
    RechercheCompte *rechercheCompte;
    // The button that fills them from an account of the desktop's online accounts.
    ChoixCompteBureau *choixCompteBureau;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void construire();
    void lstComptes_Click();
    void txtComptes_Change();
    // Another server than the selected account's empties the password box while it shows the
    // saved password; the saved server shows it again. A server that is not the provider's drops
    // the approval just given.
    void txtServeur_Edite();
    void cmdComptes_Click(int index);
    void cmdSupprimerURL_Click();
    void txtComptes_Click(int index);
    void cmdTester_Click();

    void ajouterCompte();
    void supprimerCompte();
    void modifierCompte();

    // The saved account of the entry selected; none when no entry is.
    std::optional<Compte> compteChoisi() const;
    // The password box still shows what the keyring holds for the selected account, and the
    // account typed keeps that account's key.
    bool passeDuTrousseau(const Compte &compte) const;
    // Stores the account's password where it belongs, then hands `ecrireFichier` the account as
    // the file is to hold it; when the keyring fails, says so and writes nothing.
    void rangerPasse(const Compte &compte, const QString &operation, std::function<void(const Compte &)> ecrireFichier);
    // The one place where the way of signing in goes into the account record: by authorization,
    // its provider and the refresh token of an approval, kept like a password (the keyring when
    // the user keeps them there, otherwise the file), and none for a server that is not the
    // provider's; by the desktop, its account's id. False when the file refused it.
    bool enregistrerAutorisation(const Compte &compte);
    // The boxes show an account of the desktop's online accounts.
    void remplirDuBureau(const CompteBureau &compte);
    // The user trusts this certificate for the server of the account tested.
    void confianceAccordee(const Compte &compte, const QString &empreinte);

    void apparenceLienURL();
    // Shows a refusal; the box at fault gets the focus, its text selected when asked.
    void refuser(const QString &message, QLineEdit *zone, bool selectionnerTexte);
    // A new account's name, server, user and password are there.
    bool nouveauCompteValide();
    // The checks shared by adding and modifying, from the server box on.
    bool champsValides(const QString &serveurManquant, const QString &utilisateurManquant,
                       const QString &passeManquant);
    // The first entry equal to the name, letter case aside; -1 when none.
    int ligneDe(const QString &nom) const;
    // The web address, trimmed, is empty or well formed; otherwise says so.
    bool urlAcceptee();
    // Every box from `premier` on can be stored in the account file.
    bool champsEnregistrables(Champ premier);
    // From the box `premier` on: the web address, the characters, the security and the port.
    bool saisieEnregistrable(Champ premier);
    // The account as the boxes hold it, once checked (and so trimmed).
    Compte compteSaisi() const;
    // Writes the keys in order and stops at the first that fails.
    bool ecrire(const QString &section, const QList<std::pair<QString, QString>> &valeurs);
    void signalerEchecEcriture(const QString &operation, const QString &nom);

    Services &m_services;
    SecretsCompte *m_secrets;
    // The one certificate the user trusts for the account being edited, and the server it was
    // trusted for: from the selected account's file, or from a test. Another server drops it.
    struct Confiance
    {
        QString serveur;
        QString empreinte;
    } m_confiance;
};
