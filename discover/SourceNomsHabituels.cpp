#include "discover/SourceNomsHabituels.h"

#include "check/LiaisonServeur.h"
#include "discover/RechercheReglages.h"

#include <algorithm>

namespace {

using Protocole = ConnexionCompte::Protocole;

// A greeting is one line, its capabilities included: anything longer is no mail server's.
constexpr qsizetype LongueurAccueil = 4096;

}

const QString SourceNomsHabituels::Origine = QStringLiteral("nom de serveur habituel");

bool SourceNomsHabituels::accueil(Protocole protocole, const QByteArray &ligne)
{
    return ligne.startsWith(protocole == Protocole::Imap ? QByteArrayLiteral("* OK") : QByteArrayLiteral("+OK"));
}

QList<ReglageTrouve> SourceNomsHabituels::candidats(const AdresseCourriel &adresse)
{
    const struct
    {
        const char *prefixe;
        Protocole protocole;
    } noms[] = {{"imap.", Protocole::Imap},
                {"pop.", Protocole::Pop3},
                {"pop3.", Protocole::Pop3},
                {"mail.", Protocole::Imap},
                {"mail.", Protocole::Pop3}};
    QList<ReglageTrouve> liste;
    for (const auto &nom : noms) {
        ReglageTrouve reglage;
        reglage.protocole = nom.protocole;
        reglage.serveur = QString::fromLatin1(nom.prefixe) + adresse.domaine;
        reglage.securite = ConnexionCompte::Securite::Ssl;
        reglage.port = ConnexionCompte::portParDefaut(nom.protocole, reglage.securite);
        reglage.utilisateur = adresse.complete;
        reglage.origine = Origine;
        liste.append(reglage);
    }
    return liste;
}

void SourceNomsHabituels::chercher(const AdresseCourriel &adresse)
{
    annuler();
    m_candidats = candidats(adresse);
    m_accueillis = QList<bool>(m_candidats.size(), false);
    for (qsizetype index = 0; index < m_candidats.size(); ++index) {
        auto *sonde = new LiaisonServeur(LongueurAccueil, this);
        sonde->setDelaiMaximal(int(RechercheReglages::Delai.count()));
        connect(sonde, &LiaisonServeur::ligneRecue, this, [this, index](const QByteArray &ligne) {
            reponse(index, accueil(m_candidats.at(index).protocole, ligne));
        });
        connect(sonde, &LiaisonServeur::echec, this, [this, index] { reponse(index, false); });
        m_sondes.append(sonde);
    }
    // Opened once all are made: a probe may fail before ouvrir() returns.
    for (qsizetype index = 0; index < m_candidats.size(); ++index) {
        const ReglageTrouve &candidat = m_candidats.at(index);
        ConnexionCompte connexion;
        connexion.protocole = candidat.protocole;
        connexion.hote = candidat.serveur;
        connexion.port = candidat.port;
        connexion.securite = candidat.securite;
        if (m_sondes.value(index))
            m_sondes.at(index)->ouvrir(connexion);
    }
}

void SourceNomsHabituels::annuler()
{
    for (LiaisonServeur *sonde : std::as_const(m_sondes)) {
        if (sonde) {
            sonde->disconnect(this);
            sonde->fermer();
            sonde->deleteLater();
        }
    }
    m_sondes.clear();
}

void SourceNomsHabituels::reponse(qsizetype index, bool accueilli)
{
    LiaisonServeur *sonde = std::exchange(m_sondes[index], nullptr);
    sonde->disconnect(this);
    sonde->fermer();
    sonde->deleteLater();
    m_accueillis[index] = accueilli;
    if (std::any_of(m_sondes.cbegin(), m_sondes.cend(), [](const LiaisonServeur *autre) { return autre != nullptr; }))
        return;
    m_sondes.clear();
    QList<ReglageTrouve> offres;
    for (qsizetype rang = 0; rang < m_candidats.size(); ++rang) {
        if (m_accueillis.at(rang))
            offres.append(m_candidats.at(rang));
    }
    if (offres.isEmpty())
        Q_EMIT rienTrouve();
    else
        Q_EMIT trouve(offres);
}
