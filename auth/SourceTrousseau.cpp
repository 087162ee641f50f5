#include "auth/SourceTrousseau.h"

const QString SourceTrousseau::TexteTrousseauInaccessible = QStringLiteral(" [ERREUR: trousseau inaccessible]");
const QString SourceTrousseau::TextePasseAbsent = QStringLiteral(" [ERREUR: mot de passe absent du trousseau]");
const QString SourceTrousseau::TexteJetonAbsent =
    QStringLiteral(" [ERREUR: autorisation absente du trousseau, reconnectez le compte]");

SourceTrousseau::SourceTrousseau(Trousseau &trousseau, const QString &cle, const QString &texteAbsent, QObject *parent)
    : SourceIdentifiants(parent)
    , m_trousseau(trousseau)
    , m_cle(cle)
    , m_texteAbsent(texteAbsent)
{
}

void SourceTrousseau::demander(bool, int delaiMs, Suite suite)
{
    m_demande.setDelaiMaximal(delaiMs);
    m_demande.lire(m_trousseau, m_cle, [this, suite](const Trousseau::Reponse &reponse) {
        switch (reponse.etat) {
        case Trousseau::Etat::Reussi:
            suite(Identifiants::passe(reponse.secret));
            break;
        case Trousseau::Etat::Absent:
            suite(Identifiants::erreur(m_texteAbsent));
            break;
        case Trousseau::Etat::Inaccessible:
            suite(Identifiants::erreur(TexteTrousseauInaccessible));
            break;
        }
    });
}
