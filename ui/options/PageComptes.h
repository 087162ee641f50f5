#pragma once

#include "auth/FabriqueIdentifiants.h"
#include "auth/ParametresOAuth2.h"
#include "store/ConnexionCompte.h"
#include "store/FichierComptes.h"

#include <QFrame>
#include <QStringList>
#include <array>
#include <functional>
#include <optional>

class ChoixCompteBureau;
struct CompteBureau;
class DemandeTrousseau;
class DialogueCompte;
struct Fournisseur;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class RechercheCompte;
class Services;

// The accounts page of the options window: lists, adds, changes and removes the accounts of the
// account file, and tests the values typed against the server. Each button writes its keys at
// once; there is no separate save. When the user keeps the passwords in the desktop's keyring,
// a password goes there first and the file keeps an empty one.
class PageComptes : public QFrame
{
    Q_OBJECT

public:
    enum Champ { Nom, Serveur, Utilisateur, Passe, Url };
    enum Bouton { Ajouter, Supprimer, Modifier };

    PageComptes(Services &services, QWidget *parent);
    ~PageComptes() override;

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
    // saved password; the saved server shows it again.
    void txtServeur_Edite();
    // The selected account's saved password in its box, from the file or, later, the keyring.
    void afficherPasseEnregistre(const Compte &compte);
    void cmdComptes_Click(int index);
    void cmdSupprimerURL_Click();
    void txtComptes_Click(int index);
    void cboProtocole_Click();
    void cboSecurite_Click();
    void cmdTester_Click();
    void cmdConnecter_Click();

    void ajouterCompte();
    void supprimerCompte();
    void modifierCompte();
    void lancerEssai(const Compte &compte);
    void essaiTermine();
    // Offers to trust the certificate that the test refused; once trusted, it is tested again.
    void proposerConfiance();

    // The user keeps the passwords in the keyring.
    bool trousseauActif() const;
    // The password box still shows what the keyring holds for the selected account, and the
    // account typed keeps that account's key.
    bool passeDuTrousseau(const Compte &compte) const;
    // Stores the account's password where it belongs, then hands `ecrireFichier` the account as
    // the file is to hold it; when the keyring fails, says so and writes nothing.
    void rangerPasse(const Compte &compte, const QString &operation, std::function<void(const Compte &)> ecrireFichier);
    // Removes one of an account's keyring entries; says so when the keyring fails, naming the
    // secret ("Le mot de passe").
    void effacerEntree(const Compte &compte, const QString &cle, const QString &secret);

    // The account signs in by authorization at this provider (one that has authorization
    // settings); nothing goes back to the password, and a desktop's account shown is left.
    void passerEnAutorisation(const std::optional<Fournisseur> &fournisseur);
    // The provider of the saved account's authorization, from the providers files.
    void lireAutorisation(const Compte &compte);
    bool enAutorisation() const { return !m_autorisation.fournisseur.isEmpty(); }
    void approbationRecue(const QString &jeton);
    // The one place where the way of signing in goes into the account record: by authorization,
    // its provider and the refresh token of an approval, kept like a password (the keyring when
    // the user keeps them there, otherwise the file); by the desktop, its account's id. False when
    // the file refused it.
    bool enregistrerAutorisation(const Compte &compte);
    // After a modification, the refresh token that the keyring kept for the account as it was:
    // moved under its new server or user, or erased once it serves nothing.
    void suivreJetonDuTrousseau(const Compte &ancien, const Compte &nouveau);
    // Moves the refresh token kept in the keyring under the account's new server or user.
    void deplacerJeton(const Compte &ancien, const Compte &nouveau);

    // The boxes show an account of the desktop's online accounts: its credentials come from them
    // at each check, the password box stays empty and locked. Another server or user in the boxes
    // ends it: the desktop's credentials never go to a server it did not name.
    void remplirDuBureau(const CompteBureau &compte);
    void suivreCompteBureau(const QString &identifiant);
    void quitterCompteBureau();
    bool compteDuBureau() const { return !m_compteBureau.identifiant.isEmpty(); }
    // No password serves the account being edited: it signs in by authorization or by the desktop.
    bool sansMotDePasse() const { return enAutorisation() || compteDuBureau(); }
    // The refresh token a test signs in with: the approval just given, otherwise the one kept for
    // the selected account while the boxes still name it (empty when the keyring holds it); none
    // before any approval.
    std::optional<QString> jetonEssaye(const Compte &compte) const;
    // The password box and what the page knew of its password are emptied; a keyring read under
    // way is dropped.
    void oublierPasse();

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
    // A protocol and a security mode are chosen and the port box, trimmed, is empty or a port number.
    bool connexionValide();
    // A clear connection to another machine is saved or tested only once the user has agreed to
    // it; `verbe` names what the user asked: "enregistrer", "tester".
    bool connexionEnClairAcceptee(const QString &nom, const QString &verbe);
    std::optional<ConnexionCompte::Protocole> protocoleChoisi() const;
    std::optional<ConnexionCompte::Securite> securiteChoisie() const;
    // The chosen protocol's example server and its name in the messages ("pop", "imap"); POP3's
    // while none is chosen.
    QString exempleServeur() const;
    void afficherExempleServeur();
    QString nomDuServeur() const;
    // Shows a protocol and a security mode (none for an unknown one) and a port; "" shows their
    // usual one.
    void afficherConnexion(std::optional<ConnexionCompte::Protocole> protocole,
                           std::optional<ConnexionCompte::Securite> securite, const QString &port);
    // A usual port in the port box follows the protocol and the security; a chosen one stays.
    void suivrePortHabituel();
    // The account as the boxes hold it, once checked (and so trimmed).
    Compte compteSaisi() const;
    // Writes the keys in order and stops at the first that fails.
    bool ecrire(const QString &section, const QList<std::pair<QString, QString>> &valeurs);
    void signalerEchecEcriture(const QString &operation, const QString &nom);

    Services &m_services;
    // The one certificate the user trusts for the account being edited, and the server it was
    // trusted for: from the selected account's file, or from a test. Another server drops it.
    struct Confiance
    {
        QString serveur;
        QString empreinte;
    } m_confiance;
    // Where the test finds the credentials of the values typed, as the checks do.
    FabriqueIdentifiants m_identifiants;
    // The test of the values typed; a child, so that closing the window abandons it.
    DialogueCompte *m_essai;
    // The account of the test under way or just ended: the boxes may change meanwhile.
    Compte m_compteEssaye;
    bool m_essaiEnCours = false;
    // The password of the account selected, read from the keyring, and then what is stored there.
    DemandeTrousseau *m_demandeTrousseau;
    // The password box shows the selected account's keyring password, untouched by the user.
    bool m_passeDuTrousseau = false;
    // The password box shows the selected account's saved password (from the file or the
    // keyring), untouched by the user.
    bool m_passeEnregistre = false;
    // The password box was emptied for another server, and the user typed nothing in it since.
    bool m_passeRetire = false;
    // The sign-in by authorization of the account being edited: the provider's id and name, its
    // settings (none when the providers files no longer have them), and the refresh token that an
    // approval just gave, a secret that no control shows.
    struct Autorisation
    {
        QString fournisseur;
        QString nomFournisseur;
        std::optional<ParametresOAuth2> parametres;
        QString jeton;
    } m_autorisation;
    // The desktop's account the boxes show, with the server and user it names; none when empty.
    struct
    {
        QString identifiant;
        QString serveur;
        QString utilisateur;
    } m_compteBureau;
};
