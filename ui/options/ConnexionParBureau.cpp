#include "ui/options/ConnexionParBureau.h"

#include <QLineEdit>

ConnexionParBureau::ConnexionParBureau(QLineEdit *txtPasse, const QLineEdit *txtServeur,
                                       const QLineEdit *txtUtilisateur, QObject *parent)
    : QObject(parent)
    , m_passe(txtPasse)
    , m_serveur(txtServeur)
    , m_utilisateur(txtUtilisateur)
{
    for (const QLineEdit *zone : {txtServeur, txtUtilisateur}) {
        connect(zone, &QLineEdit::textChanged, this, [this] {
            if (actif() && (m_serveur->text() != m_serveurNomme || m_utilisateur->text() != m_utilisateurNomme))
                quitter();
        });
    }
}

void ConnexionParBureau::suivre(const QString &identifiant)
{
    m_identifiant = identifiant;
    m_serveurNomme = m_serveur->text();
    m_utilisateurNomme = m_utilisateur->text();
    m_passe->setEnabled(false);
    m_passe->setPlaceholderText(QStringLiteral("(comptes en ligne du bureau)"));
    Q_EMIT change();
}

void ConnexionParBureau::quitter()
{
    if (!actif())
        return;
    m_identifiant.clear();
    m_serveurNomme.clear();
    m_utilisateurNomme.clear();
    m_passe->setEnabled(true);
    m_passe->setPlaceholderText(QString());
    Q_EMIT change();
}
