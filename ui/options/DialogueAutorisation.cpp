#include "ui/options/DialogueAutorisation.h"

#include "auth/AutorisationAppareil.h"
#include "auth/AutorisationNavigateur.h"
#include "plateforme/Polices.h"
#include "plateforme/Services.h"
#include "plateforme/Twips.h"
#include "ui/options/ControlesPage.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

const QString EnAttente = QStringLiteral("En attente de votre accord…");

}

DialogueAutorisation::DialogueAutorisation(Services &services, const QString &nomFournisseur,
                                           const ParametresOAuth2 &parametres, const QStringList &portees,
                                           QWidget *parent)
    : QDialog(parent)
    , m_services(services)
    , m_nomFournisseur(nomFournisseur)
    , m_parametres(parametres)
    , m_portees(portees)
{
    if (parametres.appareil.isEmpty()) {
        navigateur = new AutorisationNavigateur(this);
        connect(navigateur, &AutorisationNavigateur::accordee, this, &DialogueAutorisation::reussie);
        connect(navigateur, &AutorisationNavigateur::echouee, this, &DialogueAutorisation::echouee);
    } else {
        appareil = new AutorisationAppareil(this);
        connect(appareil, &AutorisationAppareil::codeRecu, this, &DialogueAutorisation::codeRecu);
        connect(appareil, &AutorisationAppareil::enAttente, this, [this] { lblEtat->setText(EnAttente); });
        connect(appareil, &AutorisationAppareil::accordee, this, &DialogueAutorisation::reussie);
        connect(appareil, &AutorisationAppareil::echouee, this, &DialogueAutorisation::echouee);
    }
    construire();
    connect(cmdOuvrir, &QPushButton::clicked, this, &DialogueAutorisation::cmdOuvrir_Click);
    connect(cmdCopier, &QPushButton::clicked, this, &DialogueAutorisation::cmdCopier_Click);
    connect(cmdAnnuler, &QPushButton::clicked, this, &QDialog::reject);
}

void DialogueAutorisation::construire()
{
    using namespace ControlesPage;
    setWindowTitle(QStringLiteral("Se connecter à ") + m_nomFournisseur);
    setFont(Tahoma(8.25));
    setFixedSize(Twips::enPixels(6000), Twips::enPixels(3540));

    lblConsigne = ajouterLibelle(this, QString(), 240, 240, 5520, 600);
    lblConsigne->setWordWrap(true);
    QLabel *libelleAdresse = ajouterLibelle(this, QStringLiteral("Page à ouvrir :"), 240, 1020, 1440, 195);
    txtAdresse = new QLineEdit(this);
    txtAdresse->setReadOnly(true);
    txtAdresse->setAccessibleName(QStringLiteral("Page à ouvrir"));
    libelleAdresse->setBuddy(txtAdresse);
    Twips::placer(txtAdresse, 1740, 960, 4020, 315);
    QLabel *libelleCode = ajouterLibelle(this, QStringLiteral("Code à taper :"), 240, 1500, 1440, 195);
    txtCode = new QLineEdit(this);
    txtCode->setReadOnly(true);
    txtCode->setFont(Tahoma(12, true));
    txtCode->setAccessibleName(QStringLiteral("Code à taper"));
    libelleCode->setBuddy(txtCode);
    Twips::placer(txtCode, 1740, 1410, 2400, 435);
    cmdOuvrir = ajouterBouton(this, QStringLiteral("&Ouvrir la page"),
                              QStringLiteral("Ouvrir la page du fournisseur dans le navigateur"), 240, 2040, 2100, 375);
    cmdCopier = ajouterBouton(this, QStringLiteral("&Copier le code"),
                              QStringLiteral("Copier le code dans le presse-papiers"), 2460, 2040, 2100, 375);
    lblEtat = ajouterLibelle(this, QString(), 240, 2580, 5520, 390);
    lblEtat->setWordWrap(true);
    cmdAnnuler = ajouterBouton(this, QStringLiteral("Annuler"), QStringLiteral("Abandonner l'autorisation"), 4560,
                               3060, 1200, 375);
    cmdOuvrir->setEnabled(false);
    cmdCopier->setEnabled(false);
    if (navigateur) {
        lblConsigne->setText(QStringLiteral("Votre navigateur s'ouvre sur la page de ") + m_nomFournisseur
                             + QStringLiteral(". Connectez-vous et autorisez Vigipost : la réponse revient ici "
                                              "d'elle-même."));
        // No code to type: the browser brings the answer back itself.
        for (QWidget *inutile : std::initializer_list<QWidget *>{libelleAdresse, txtAdresse, libelleCode, txtCode, cmdCopier})
            inutile->hide();
        cmdOuvrir->setText(QStringLiteral("R&ouvrir la page"));
    } else {
        lblConsigne->setText(QStringLiteral("Ouvrez la page ci-dessous dans votre navigateur, connectez-vous chez ")
                             + m_nomFournisseur + QStringLiteral(" et tapez le code pour autoriser Vigipost."));
    }
}

void DialogueAutorisation::demarrer()
{
    if (appareil) {
        lblEtat->setText(QStringLiteral("Demande d'un code à ") + m_nomFournisseur + QStringLiteral("…"));
        appareil->demarrer(m_parametres, m_portees);
        return;
    }
    navigateur->demarrer(m_parametres, m_portees);
    if (!navigateur->enCours())
        return;
    m_adresse = navigateur->adresseNavigateur();
    lblEtat->setText(EnAttente);
    cmdOuvrir->setEnabled(true);
    cmdOuvrir_Click();
}

void DialogueAutorisation::done(int resultat)
{
    // Closed or cancelled: nothing of the approval goes on behind the user's back.
    if (appareil)
        appareil->annuler();
    if (navigateur)
        navigateur->annuler();
    QDialog::done(resultat);
}

void DialogueAutorisation::codeRecu(const QUrl &adresse, const QString &code)
{
    m_adresse = adresse;
    txtAdresse->setText(adresse.toString());
    txtCode->setText(code);
    cmdOuvrir->setEnabled(true);
    cmdCopier->setEnabled(true);
    lblEtat->setText(EnAttente);
}

void DialogueAutorisation::cmdOuvrir_Click()
{
    m_services.OuvrirAdresseInternet(m_adresse.toString(QUrl::FullyEncoded), this);
}

void DialogueAutorisation::cmdCopier_Click()
{
    QGuiApplication::clipboard()->setText(txtCode->text());
    lblEtat->setText(QStringLiteral("Code copié. ") + EnAttente);
}

void DialogueAutorisation::reussie(const QString &jeton)
{
    Q_EMIT accordee(jeton);
    accept();
}

void DialogueAutorisation::echouee(const QString &message)
{
    lblEtat->setText(message);
    cmdOuvrir->setEnabled(false);
    cmdCopier->setEnabled(false);
    cmdAnnuler->setText(QStringLiteral("Fermer"));
}
