#pragma once

#include <QFrame>
#include <QStringList>
#include <array>

class QLineEdit;
class QListWidget;
class QPushButton;
class Services;

// The accounts page of the options window: lists, adds, changes and removes the accounts of the
// account file. Each button writes its keys at once; there is no separate save.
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

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void construire();
    void lstComptes_Click();
    void txtComptes_Change();
    void cmdComptes_Click(int index);
    void cmdSupprimerURL_Click();
    void txtComptes_Click(int index);

    void ajouterCompte();
    void supprimerCompte();
    void modifierCompte();

    void apparenceLienURL();
    // Shows a refusal; the box at fault gets the focus, its text selected when asked.
    void refuser(const QString &message, Champ champ, bool selectionnerTexte);
    // The checks shared by adding and modifying, from the server box on.
    bool champsValides(const QString &serveurManquant, const QString &utilisateurManquant,
                       const QString &passeManquant);
    // The first entry equal to the name, letter case aside; -1 when none.
    int ligneDe(const QString &nom) const;
    // The web address, trimmed, is empty or well formed; otherwise says so.
    bool urlAcceptee();
    // Every box from `premier` on can be stored in the account file.
    bool champsEnregistrables(Champ premier);
    // Writes the keys in order and stops at the first that fails.
    bool ecrire(const QString &section, const QList<std::pair<QString, QString>> &valeurs);
    void signalerEchecEcriture(const QString &operation, const QString &nom);

    Services &m_services;
};
