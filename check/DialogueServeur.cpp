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

void DialogueServeur::demarrer(const Compte &compte)
{
    demarrerAvecJeton(compte, QString());
}

void DialogueServeur::demarrerAvecJeton(const Compte &compte, const QString &jetonAcces)
{
    m_liaison.fermer();
    m_jeton = jetonAcces.toLatin1();
    m_jetonRefuse = false;
    m_texteResultat.clear();
    m_nombreMessages = 0;
    m_compteLu = false;
    m_etatBoite = {};

    auto connexion = ConnexionCompte::lire(compte);
    // A token only for an account that signs in by authorization, which never goes in clear; the
    // desktop's accounts give either a token or a password.
    using Authentification = ConnexionCompte::Authentification;
    if (!connexion
        || (connexion->authentification != Authentification::Bureau
            && (connexion->authentification == Authentification::OAuth2) != parJeton())) {
        terminer(TexteReglageIncorrect);
        return;
    }
    // SASL's token messages use ^A between their fields.
    const bool separateurSasl = parJeton() && compte.utilisateur.contains(QChar(1));
    // SASL carries the user name in UTF-8, whatever the protocol's own commands use.
    const auto utilisateurEnvoye = contientFinDeLigne(compte.utilisateur) || separateurSasl ? std::nullopt
                                   : parJeton() ? std::optional(compte.utilisateur.toUtf8())
                                                : encoder(compte.utilisateur);
    const auto passeEnvoye = contientFinDeLigne(compte.passe) ? std::nullopt : encoder(compte.passe);
    if (!utilisateurEnvoye || !passeEnvoye) {
        terminer(QStringLiteral(" [ERREUR: caractère interdit dans l'utilisateur ou le passe]"));
        return;
    }
    m_utilisateur = *utilisateurEnvoye;
    m_passe = *passeEnvoye;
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

void DialogueServeur::terminer(const QString &texte)
{
    m_liaison.fermer();
    m_texteResultat = texte;
    m_enCours = false;
    Q_EMIT termine();
}

void DialogueServeur::terminerJetonRefuse()
{
    m_jetonRefuse = true;
    terminer(TexteJetonRefuse);
}

QByteArray DialogueServeur::messageJeton(MecanismeSasl mecanisme) const
{
    return messageSasl(mecanisme, m_utilisateur, m_jeton, m_hote, m_port);
}

void DialogueServeur::terminerAvecCompte(const QString &texte, qint32 nombre, const EtatBoite &etat)
{
    m_nombreMessages = nombre;
    m_compteLu = true;
    m_etatBoite = etat;
    terminer(texte);
}
