#include "ui/options/ConnexionParPasse.h"

#include "auth/SecretsCompte.h"
#include "store/CleTrousseau.h"
#include "store/DemandeTrousseau.h"
#include "ui/options/ControlesPage.h"
#include "ui/options/ZoneTexte.h"

#include <QLineEdit>

ConnexionParPasse::ConnexionParPasse(const SecretsCompte &secrets, QWidget *page)
    : QObject(page)
    , m_secrets(secrets)
    , m_lecture(new DemandeTrousseau(this))
{
    txtPasse = ControlesPage::ajouterZone(page, QStringLiteral("Mot de passe du compte"), 1260, 3780, 2115, 315);
    txtPasse->setEchoMode(QLineEdit::Password);
    txtPasse->setStyleSheet(QStringLiteral("QLineEdit { lineedit-password-character: 42; }"));
    connect(txtPasse, &QLineEdit::textEdited, this, [this] {
        m_passeDuTrousseau = false;
        m_passeEnregistre = false;
        m_passeRetire = false;
    });
}

void ConnexionParPasse::afficherEnregistre(const Compte &compte)
{
    m_passeEnregistre = true;
    ZoneTexte::ecrire(txtPasse, compte.passe);
    Trousseau *trousseau = m_secrets.trousseauUtilise();
    if (!trousseau || !compte.passe.isEmpty())
        return;
    // The box shows the stored password's length, once the keyring has answered.
    m_passeDuTrousseau = true;
    m_lecture->lire(*trousseau, CleTrousseau(compte), [this](const Trousseau::Reponse &reponse) {
        if (reponse.etat == Trousseau::Etat::Reussi && m_passeDuTrousseau)
            ZoneTexte::ecrire(txtPasse, reponse.secret);
    });
}

void ConnexionParPasse::serveurEdite(const Compte &enregistre, const QString &serveur)
{
    const bool serveurEnregistre = serveur.trimmed() == enregistre.serveur;
    if (serveurEnregistre && m_passeRetire) {
        m_passeRetire = false;
        afficherEnregistre(enregistre);
    } else if (!serveurEnregistre && m_passeEnregistre) {
        // The saved password was never given to this server: the user types it again for it.
        abandonner();
        m_passeRetire = true;
        txtPasse->clear();
    }
}

void ConnexionParPasse::abandonner()
{
    m_lecture->abandonner();
    m_passeDuTrousseau = false;
    m_passeEnregistre = false;
    m_passeRetire = false;
}

void ConnexionParPasse::oublier()
{
    abandonner();
    txtPasse->clear();
}

bool ConnexionParPasse::duTrousseau(const Compte &enregistre, const Compte &saisi) const
{
    return m_passeDuTrousseau && CleTrousseau(enregistre) == CleTrousseau(saisi);
}
