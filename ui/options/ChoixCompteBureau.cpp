#include "ui/options/ChoixCompteBureau.h"

#include "plateforme/Dialogues.h"
#include "plateforme/Services.h"
#include "ui/options/ControlesPage.h"
#include "ui/options/frmComptesBureau.h"

#include <QApplication>
#include <QPushButton>

namespace {

const QString FinDeLigne = QStringLiteral("\r\n");
const QString Parametres = QStringLiteral("les paramètres du bureau (Comptes en ligne)");

}

const QString ChoixCompteBureau::InfobulleDisponible =
    QStringLiteral("Utiliser un compte de messagerie déjà ajouté dans ") + Parametres;
const QString ChoixCompteBureau::InfobulleIndisponible =
    QStringLiteral("Les comptes en ligne du bureau ne sont pas disponibles dans cette session : "
                   "aucun service org.gnome.OnlineAccounts sur le bus de session");

ChoixCompteBureau::ChoixCompteBureau(Services &services, QWidget *page, int gauche, int haut, int largeur)
    : QObject(page)
    , m_services(services)
    , m_page(page)
    , m_service(new ComptesBureau(this))
{
    cmdComptesBureau = ControlesPage::ajouterBouton(page, QStringLiteral("Comptes du &bureau…"), InfobulleIndisponible,
                                                    gauche, haut, largeur, 315);
    cmdComptesBureau->setAccessibleName(QStringLiteral("Comptes du bureau"));
    cmdComptesBureau->setEnabled(false);
    connect(cmdComptesBureau, &QPushButton::clicked, this, &ChoixCompteBureau::cmdComptesBureau_Click);
    // Asked once the page exists, without waiting for the answer: the button follows it.
    m_service->verifierPresence([this](bool presente) { presence(presente); });
}

ChoixCompteBureau::~ChoixCompteBureau()
{
    // Closing the window abandons the question under way; the pointer must not stay busy.
    if (m_listeDemandee)
        QApplication::restoreOverrideCursor();
}

void ChoixCompteBureau::presence(bool presente)
{
    cmdComptesBureau->setEnabled(presente);
    cmdComptesBureau->setToolTip(presente ? InfobulleDisponible : InfobulleIndisponible);
}

void ChoixCompteBureau::cmdComptesBureau_Click()
{
    cmdComptesBureau->setEnabled(false);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_listeDemandee = true;
    m_service->lister([this](const ComptesBureau::Liste &liste) {
        m_listeDemandee = false;
        QApplication::restoreOverrideCursor();
        cmdComptesBureau->setEnabled(true);
        listeRecue(liste);
    });
}

void ChoixCompteBureau::listeRecue(const ComptesBureau::Liste &liste)
{
    if (!liste) {
        m_services.dialogues().message(m_page,
                                       QStringLiteral("Les comptes en ligne du bureau ne répondent pas.") + FinDeLigne
                                           + QStringLiteral("Réessayez dans un instant."),
                                       Dialogues::Icone::Avertissement);
        return;
    }
    if (liste->isEmpty()) {
        m_services.dialogues().message(m_page, QStringLiteral("Aucun compte de messagerie IMAP n'est enregistré dans ")
                                                   + Parametres + QStringLiteral(".") + FinDeLigne
                                                   + QStringLiteral("Ajoutez-le là, puis recommencez."));
        return;
    }
    auto *fenetre = new frmComptesBureau(*liste, m_page);
    fenetre->setAttribute(Qt::WA_DeleteOnClose);
    connect(fenetre, &frmComptesBureau::compteChoisi, this, &ChoixCompteBureau::choisir);
    fenetre->open();
}

void ChoixCompteBureau::choisir(const CompteBureau &compte)
{
    if (compte.erreursCertificatAcceptees)
        refuser(compte, QStringLiteral(" accepte le certificat de son serveur sans le vérifier."),
                QStringLiteral("Vigipost vérifie toujours le certificat du serveur : ajoutez à nouveau ce compte, "
                               "sans accepter d'erreur de certificat, dans "));
    else if (!compte.ssl && !compte.starttls)
        refuser(compte, QStringLiteral(" se connecte à son serveur sans chiffrement."),
                QStringLiteral("Vigipost n'envoie jamais ces identifiants en clair : choisissez SSL ou STARTTLS pour "
                               "ce compte dans "));
    else
        Q_EMIT compteChoisi(compte);
}

void ChoixCompteBureau::refuser(const CompteBureau &compte, const QString &defaut, const QString &remede)
{
    m_services.dialogues().message(m_page,
                                   QStringLiteral("Le compte du bureau <") + compte.adresse + QStringLiteral(">")
                                       + defaut + FinDeLigne + remede + Parametres
                                       + QStringLiteral(", puis choisissez-le à nouveau."),
                                   Dialogues::Icone::Avertissement);
}
