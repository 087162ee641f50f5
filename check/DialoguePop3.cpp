#include "check/DialoguePop3.h"

#include "check/ReponseStat.h"
#include "store/FichierComptes.h"
#include "store/Windows1252.h"

#include <optional>

namespace {

// What goes after "USER " or "PASS ": the Windows-1252 bytes, or nothing when the text holds a
// line break (it would smuggle a command of its own) or a character the wire cannot carry.
std::optional<QByteArray> argumentDeCommande(const QString &texte)
{
    if (texte.contains(QLatin1Char('\r')) || texte.contains(QLatin1Char('\n')))
        return std::nullopt;
    return Windows1252::encoder(texte);
}

QString texteNombreMessages(qint32 nombre)
{
    return QStringLiteral(" [") + QString::number(nombre)
           + (nombre < 2 ? QStringLiteral(" message reçu]") : QStringLiteral(" messages reçus]"));
}

}

const QString DialoguePop3::TexteStlsRefuse = QStringLiteral(" [ERREUR: le serveur refuse la connexion sécurisée]");
const QString DialoguePop3::TexteReglageIncorrect = QStringLiteral(" [ERREUR: réglage de sécurité ou port incorrect]");

DialoguePop3::DialoguePop3(QObject *parent)
    : QObject(parent)
    , m_liaison(LongueurMaximaleLigne)
{
    m_liaison.setParent(this);
    connect(&m_liaison, &LiaisonServeur::ligneRecue, this, &DialoguePop3::traiterLigne);
    connect(&m_liaison, &LiaisonServeur::chiffrementEtabli, this,
            [this] { envoyer("USER " + UtilisateurCourant, 1); });
    connect(&m_liaison, &LiaisonServeur::echec, this, [this](const QString &texte) { terminer(texte); });
}

DialoguePop3::~DialoguePop3() = default;

void DialoguePop3::demarrer(const Compte &compte)
{
    m_liaison.fermer();
    m_texteResultat.clear();
    m_nombreMessages = 0;
    m_stlsEnvoye = false;
    m_etatSession = 0;

    auto connexion = ConnexionCompte::lire(compte);
    if (!connexion) {
        terminer(TexteReglageIncorrect);
        return;
    }
    const auto utilisateurEnvoye = argumentDeCommande(compte.utilisateur);
    const auto passeEnvoye = argumentDeCommande(compte.passe);
    if (!utilisateurEnvoye || !passeEnvoye) {
        terminer(QStringLiteral(" [ERREUR: caractère interdit dans l'utilisateur ou le passe]"));
        return;
    }
    UtilisateurCourant = *utilisateurEnvoye;
    PasseCourant = *passeEnvoye;
    if (m_portImpose != 0)
        connexion->port = m_portImpose;
    m_securite = connexion->securite;
    m_liaison.ouvrir(*connexion);
}

void DialoguePop3::traiterLigne(const QByteArray &ligne)
{
    if (m_stlsEnvoye) {
        reponseStls(ligne);
        return;
    }
    if (ligne.startsWith('+')) {
        switch (m_etatSession) {
        case 0:
            if (m_securite == ConnexionCompte::Securite::StartTls) {
                // Nothing of the account leaves before the connection is encrypted.
                m_stlsEnvoye = true;
                m_liaison.envoyer("STLS");
            } else {
                envoyer("USER " + UtilisateurCourant, 1);
            }
            break;
        case 1:
            envoyer("PASS " + PasseCourant, 2);
            break;
        case 2:
            envoyer("STAT", 3);
            break;
        case 3:
            lireStat(ligne);
            break;
        }
    } else if (ligne.left(4).toLower() == "-err") {
        static const char *const EtapesRefusees[] = {
            "serveur inconnu]",
            "utilisateur ou passe incorrect]",
            "passe incorrect]",
            " statistiques]",
        };
        terminer(QStringLiteral(" [ERREUR: ") + QString::fromUtf8(EtapesRefusees[m_etatSession]));
    }
}

void DialoguePop3::reponseStls(const QByteArray &ligne)
{
    m_stlsEnvoye = false;
    // Anything but a plain yes ends the dialogue: falling back to clear text would send the
    // password the user asked to protect.
    if (ligne.left(3).toUpper() != "+OK" || (ligne.size() > 3 && ligne.at(3) != ' ')) {
        terminer(TexteStlsRefuse);
        return;
    }
    m_liaison.chiffrer();
}

void DialoguePop3::envoyer(const QByteArray &commande, qint16 etatSuivant)
{
    m_liaison.envoyer(commande);
    m_etatSession = etatSuivant;
}

void DialoguePop3::lireStat(const QByteArray &ligne)
{
    const auto nombre = nombreDeMessagesStat(ligne);
    if (!nombre) {
        terminer(QStringLiteral(" [ERREUR: nombre de messages illisible]"));
        return;
    }
    m_nombreMessages = *nombre;
    terminer(texteNombreMessages(*nombre));
}

void DialoguePop3::terminer(const QString &texte)
{
    m_liaison.fermer();
    m_texteResultat = texte;
    m_etatSession = 4;
    m_stlsEnvoye = false;
    Q_EMIT termine();
}
