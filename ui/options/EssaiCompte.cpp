#include "ui/options/EssaiCompte.h"

#include "check/DialogueCompte.h"
#include "discover/Fournisseurs.h"
#include "plateforme/Dialogues.h"
#include "plateforme/Services.h"
#include "store/ConnexionCompte.h"
#include "ui/options/ControlesPage.h"
#include "ui/options/DescriptionCertificat.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QPushButton>

namespace {

const QString FinDeLigne = QStringLiteral("\r\n");

// " [3 messages reçus]" or " [ERREUR: ...]" as a sentence shows it.
QString sansCrochets(const QString &resultat)
{
    QString texte = resultat;
    if (texte.startsWith(QStringLiteral(" [")))
        texte.remove(0, 2);
    if (texte.endsWith(QLatin1Char(']')))
        texte.chop(1);
    return texte;
}

}

EssaiCompte::EssaiCompte(Services &services, QWidget *page)
    : QObject(page)
    , m_services(services)
    , m_page(page)
    , m_identifiants(services.reglages(), services.trousseau(), services.jetons(),
                     Fournisseurs::autorisations(services.dossiers()))
    , m_essai(new DialogueCompte(m_identifiants, this))
{
    cmdTester = ControlesPage::ajouterBouton(page, QStringLiteral("&Tester"),
                                             QStringLiteral("Tester le compte avec les valeurs saisies"), 3495, 4740,
                                             1035, 375);
    cmdTester->setEnabled(false);
    // Queued: the result is read once the socket's own signals have returned, and never by a
    // page that is gone.
    connect(m_essai, &DialogueCompte::termine, this, &EssaiCompte::essaiTermine, Qt::QueuedConnection);
}

EssaiCompte::~EssaiCompte()
{
    // Closing the window abandons a test under way (its dialogue goes with the page); the
    // pointer must not stay busy.
    if (m_enCours)
        QApplication::restoreOverrideCursor();
}

void EssaiCompte::setSaisieComplete(bool complete)
{
    m_saisieComplete = complete;
    actualiserBouton();
}

void EssaiCompte::actualiserBouton()
{
    cmdTester->setEnabled(m_saisieComplete && !m_enCours);
}

void EssaiCompte::tester(const Compte &compte)
{
    m_compteEssaye = compte;
    m_enCours = true;
    actualiserBouton();
    QApplication::setOverrideCursor(Qt::BusyCursor);
    m_essai->demarrer(compte);
}

void EssaiCompte::essaiTermine()
{
    m_enCours = false;
    QApplication::restoreOverrideCursor();
    actualiserBouton();
    const ResultatCompte &resultat = m_essai->resultat();
    // A server that showed no certificate at all leaves nothing to trust: a plain error. Nor is a
    // provider's token or the desktop's secret ever sent on the user's word about a certificate.
    const bool parMotDePasse = ConnexionCompte::lireAuthentification(m_compteEssaye.authentification)
                               == ConnexionCompte::Authentification::Passe;
    const bool certificatAJuger = parMotDePasse && resultat.erreur == ResultatCompte::Erreur::Certificat
                                  && !m_essai->certificatRefuse().certificat.isNull();
    if (certificatAJuger) {
        proposerConfiance();
        return;
    }
    const QString compte = QStringLiteral("Le compte <") + m_compteEssaye.nom;
    if (!resultat.compteLu())
        m_services.dialogues().message(m_page,
                                       compte + QStringLiteral("> ne répond pas correctement :") + FinDeLigne
                                           + sansCrochets(resultat.texte),
                                       Dialogues::Icone::Avertissement);
    else
        m_services.dialogues().message(m_page, compte + QStringLiteral("> répond : ") + sansCrochets(resultat.texte)
                                                   + QStringLiteral("."));
}

void EssaiCompte::proposerConfiance()
{
    const CertificatRefuse refus = m_essai->certificatRefuse();
    if (!m_services.dialogues().question(m_page, DescriptionCertificat::question(refus, m_compteEssaye.serveur)))
        return;
    Compte compte = m_compteEssaye;
    compte.empreinte = ConnexionCompte::texteEmpreinte(refus.certificat.digest(QCryptographicHash::Sha256));
    Q_EMIT confianceAccordee(m_compteEssaye, compte.empreinte);
    tester(compte);
}
