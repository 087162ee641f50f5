#pragma once

#include "ui/registration/DonneesFormulaire.h"
#include "ui/registration/Executer.h"

#include <QDialog>
#include <array>

class EtiquetteCliquable;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class Services;

// The voluntary registration questionnaire: an information text to accept, the user's
// contact details with a panel of optional questions, and the answers turned into an HTML,
// text or RTF document that the desktop shows or prints.
class frmEnregistrement : public QDialog
{
    Q_OBJECT

public:
    explicit frmEnregistrement(Services &services, QWidget *parent = nullptr);

    // Shows a new questionnaire modally over the given window.
    static void afficher(Services &services, QWidget *parent);

    // The text of a field, whichever kind of box it is.
    QString texte(int index) const;

    QGroupBox *fraInformation;
    QPlainTextEdit *txtInformations;
    std::array<QRadioButton *, 2> optAcceptation;
    QPushButton *cmdOK;
    QPushButton *cmdInfoSupp;

    QGroupBox *fraCoordonnees;
    std::array<QWidget *, Champ::Nombre> txtCoordonnees;
    QToolButton *cmdPlus;
    std::array<QRadioButton *, 3> optChoix;
    QPushButton *cmdEnregistrement;
    QPushButton *cmdImprimer;
    QPlainTextEdit *txtAdresseAuteur;
    QLabel *lblSociete;
    EtiquetteCliquable *lblMail;
    EtiquetteCliquable *lblSite;

    QGroupBox *fraSupplement;
    EtiquetteCliquable *lblFermer;
    QToolButton *cmdListe;
    QListWidget *lstChoix;

    QPushButton *cmdQuitter;

protected:
    bool eventFilter(QObject *objet, QEvent *evenement) override;

private:
    void construireInformation();
    void construireCoordonnees();
    void construireSupplement();
    QWidget *creerChamp(int index, QWidget *parent, int gauche, int haut, int largeur, int hauteur);

    void Form_Load();
    bool Form_KeyDown(QKeyEvent *evenement);
    void affichage_infos();
    void optAcceptation_Click(int index, bool choisi);
    void cmdOK_Click();
    void cmdPlus_Click();
    void cmdListe_Click();
    void lstChoix_Click(QListWidgetItem *element);
    void fraSupplement_MouseMove(const QPoint &position);
    bool txtCoordonnees_KeyDown(int index, QKeyEvent *evenement);
    void optChoix_Click(bool choisi);
    void lblMail_Click();
    void lblSite_Click();

    void AfficherOuImprimer(Verbe mode);
    bool ReponsesAcceptables(Verbe mode);
    void refuser(int index, const QString &texte);
    void ecrireChamp(int index, const QString &valeur);
    DonneesFormulaire donnees() const;
    // Each writes its document and gives its path, or "" when a previous document could not
    // be replaced (already said to the user).
    QString CreerFichierHtml(const DonneesFormulaire &donnees);
    QString CreerFichierTexte(const DonneesFormulaire &donnees);
    QString CreerFichierRtf(const DonneesFormulaire &donnees);
    QString CreerFichier(const QString &nom, const QString &texte);
    QString chemin_app() const;

    Services &m_services;
    QString m_lienMail;
};
