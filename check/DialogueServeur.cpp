#include "check/DialogueServeur.h"

#include "check/EffacementSecrets.h"
#include "store/FichierComptes.h"

namespace {

// A line break in a user name or password would smuggle a command of its own.
bool contientFinDeLigne(const QString &texte)
{
    return texte.contains(QLatin1Char('\r')) || texte.contains(QLatin1Char('\n'));
}

}

const QString DialogueServeur::TexteStlsRefuse = QStringLiteral(" [ERREUR: le serveur refuse la connexion sécurisée]");
const QString DialogueServeur::TexteJetonRefuse = QStringLiteral(" [ERREUR: autorisation refusée par le serveur]");
const QString DialogueServeur::TexteSansConnexionParAutorisation =
    QStringLiteral(" [ERREUR: le serveur n'accepte pas la connexion par autorisation]");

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

void DialogueServeur::demarrer(const Compte &compte, const Identifiants &identifiants)
{
    m_liaison.fermer();
    const bool jeton = identifiants.genre == Identifiants::Genre::JetonAcces;
    oublierLesSecrets();
    m_parJeton = jeton;
    m_jeton = jeton ? identifiants.secret.toLatin1() : QByteArray();
    m_jetonRefuse = false;
    m_resultat = {};

    auto connexion = ConnexionCompte::lire(compte);
    // A token never goes in clear, whatever gave it.
    if (!connexion || identifiants.genre == Identifiants::Genre::Erreur
        || (jeton && connexion->securite == ConnexionCompte::Securite::Aucune)) {
        terminer(ConnexionCompte::TexteReglageIncorrect, ResultatCompte::Erreur::Reglage);
        return;
    }
    const QString passe = jeton ? QString() : identifiants.secret;
    // SASL's token messages use ^A between their fields.
    const bool separateurSasl = parJeton() && compte.utilisateur.contains(QChar(1));
    // SASL carries the user name in UTF-8, whatever the protocol's own commands use.
    const auto utilisateurEnvoye = contientFinDeLigne(compte.utilisateur) || separateurSasl ? std::nullopt
                                   : parJeton() ? std::optional(compte.utilisateur.toUtf8())
                                                : encoder(compte.utilisateur);
    const auto passeEnvoye = contientFinDeLigne(passe) ? std::nullopt : encoder(passe);
    if (!utilisateurEnvoye || !passeEnvoye) {
        terminer(QStringLiteral(" [ERREUR: caractère interdit dans l'utilisateur ou le passe]"),
                 ResultatCompte::Erreur::Reglage);
        return;
    }
    m_utilisateur = *utilisateurEnvoye;
    m_passe = std::move(*passeEnvoye);
    // The account's own server, as SASL names it, even where a test sends it elsewhere.
    m_hote = connexion->hote;
    m_port = connexion->port;
    if (m_portImpose != 0)
        connexion->port = m_portImpose;
    m_securite = connexion->securite;
    m_enCours = true;
    oublierLesReponses();
    commencer();
    m_liaison.ouvrir(*connexion);
}

void DialogueServeur::terminer(const QString &texte, ResultatCompte::Erreur erreur)
{
    conclure(ResultatCompte::echec(erreur, texte));
}

void DialogueServeur::interrompre()
{
    m_liaison.fermer();
    oublierLesSecrets();
}

void DialogueServeur::oublierLesSecrets()
{
    oublierIdentifiants();
}

void DialogueServeur::oublierIdentifiants()
{
    effacerSecret(m_passe);
    effacerSecret(m_jeton);
}

void DialogueServeur::conclure(const ResultatCompte &resultat)
{
    m_liaison.fermer();
    oublierLesSecrets();
    m_resultat = resultat;
    m_enCours = false;
    Q_EMIT termine();
}

void DialogueServeur::terminerJetonRefuse()
{
    m_jetonRefuse = true;
    terminer(TexteJetonRefuse, ResultatCompte::Erreur::Identifiants);
}

QByteArray DialogueServeur::messageJeton(MecanismeSasl mecanisme) const
{
    return messageSasl(mecanisme, m_utilisateur, m_jeton, m_hote, m_port);
}

void DialogueServeur::terminerAvecCompte(ResultatCompte::Decompte decompte, qint32 nombre, const EtatBoite &etat)
{
    conclure(ResultatCompte::compte(decompte, nombre, etat));
}

void DialogueServeur::echecLiaison(const QString &texte)
{
    using Erreur = ResultatCompte::Erreur;
    terminer(texte, texte == LiaisonServeur::TexteCertificatRefuse ? Erreur::Certificat
                    : texte == LiaisonServeur::TexteSansReponse    ? Erreur::Delai
                                                                   : Erreur::Serveur);
}
