#include "check/DialogueServeur.h"

#include "store/FichierComptes.h"

namespace {

// A line break in a user name or password would smuggle a command of its own.
bool contientFinDeLigne(const QString &texte)
{
    return texte.contains(QLatin1Char('\r')) || texte.contains(QLatin1Char('\n'));
}

}

const QString DialogueServeur::TexteStlsRefuse = QStringLiteral(" [ERREUR: le serveur refuse la connexion sécurisée]");
const QString DialogueServeur::TexteReglageIncorrect =
    QStringLiteral(" [ERREUR: réglage de sécurité ou port incorrect]");

DialogueServeur::DialogueServeur(qsizetype longueurMaximaleLigne, QObject *parent)
    : QObject(parent)
    , m_liaison(longueurMaximaleLigne)
{
    // A child, so that the dialogue's socket is found among the dialogue's own objects.
    m_liaison.setParent(this);
    connect(&m_liaison, &LiaisonServeur::ligneRecue, this, [this](const QByteArray &ligne) { traiterLigne(ligne); });
    connect(&m_liaison, &LiaisonServeur::chiffrementEtabli, this, [this] {
        oublierLesReponses();
        chiffrementEtabli();
    });
    connect(&m_liaison, &LiaisonServeur::echec, this, [this](const QString &texte) { echecLiaison(texte); });
}

DialogueServeur::~DialogueServeur() = default;

void DialogueServeur::demarrer(const Compte &compte)
{
    m_liaison.fermer();
    m_texteResultat.clear();
    m_nombreMessages = 0;
    m_compteLu = false;
    m_etatBoite = {};

    auto connexion = ConnexionCompte::lire(compte);
    if (!connexion) {
        terminer(TexteReglageIncorrect);
        return;
    }
    const auto utilisateurEnvoye =
        contientFinDeLigne(compte.utilisateur) ? std::nullopt : encoder(compte.utilisateur);
    const auto passeEnvoye = contientFinDeLigne(compte.passe) ? std::nullopt : encoder(compte.passe);
    if (!utilisateurEnvoye || !passeEnvoye) {
        terminer(QStringLiteral(" [ERREUR: caractère interdit dans l'utilisateur ou le passe]"));
        return;
    }
    m_utilisateur = *utilisateurEnvoye;
    m_passe = *passeEnvoye;
    if (m_portImpose != 0)
        connexion->port = m_portImpose;
    m_securite = connexion->securite;
    m_enCours = true;
    oublierLesReponses();
    commencer();
    m_liaison.ouvrir(*connexion);
}

void DialogueServeur::terminer(const QString &texte)
{
    m_liaison.fermer();
    m_texteResultat = texte;
    m_enCours = false;
    Q_EMIT termine();
}

void DialogueServeur::terminerAvecCompte(const QString &texte, qint32 nombre, const EtatBoite &etat)
{
    m_nombreMessages = nombre;
    m_compteLu = true;
    m_etatBoite = etat;
    terminer(texte);
}
