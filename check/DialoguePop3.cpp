#include "check/DialoguePop3.h"

#include "check/CodesDeReponse.h"
#include "check/EffacementSecrets.h"
#include "check/ReponseStat.h"
#include "store/Windows1252.h"

namespace {

// The cause a "-ERR" line gives in its response code, when it gives one.
std::optional<QString> causeDuRefus(const QByteArray &ligne)
{
    return ligne.size() > 4 && ligne.at(4) == ' ' ? texteDuCodeDeReponse(ligne.mid(5)) : std::nullopt;
}

}

DialoguePop3::DialoguePop3(QObject *parent)
    : DialogueServeur(LongueurMaximaleLigne, parent)
{
}

void DialoguePop3::commencer()
{
    m_stlsEnvoye = false;
    m_etatSession = 0;
    m_sasl = Sasl::Aucune;
    m_messageEnAttente.clear();
}

void DialoguePop3::oublierLesReponses()
{
    m_uidl = Uidl::Aucun;
    m_nombreLu = 0;
    m_identifiants.clear();
    m_mecanismes.clear();
}

std::optional<QByteArray> DialoguePop3::encoder(const QString &texte) const
{
    return Windows1252::encoder(texte);
}

void DialoguePop3::traiterLigne(const QByteArray &ligne)
{
    if (m_stlsEnvoye) {
        reponseStls(ligne);
        return;
    }
    if (m_uidl != Uidl::Aucun) {
        lireUidl(ligne);
        return;
    }
    if (m_sasl != Sasl::Aucune) {
        traiterSasl(ligne);
        return;
    }
    if (ligne.startsWith('+')) {
        switch (m_etatSession) {
        case 0:
            if (securite() == ConnexionCompte::Securite::StartTls) {
                // Nothing of the account leaves before the connection is encrypted.
                m_stlsEnvoye = true;
                m_liaison.envoyer("STLS");
            } else {
                seConnecter();
            }
            break;
        case 1: {
            QByteArray commande = "PASS " + passe();
            oublierIdentifiants();
            envoyer(commande, 2);
            effacerSecret(commande);
            break;
        }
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
        const auto cause = causeDuRefus(ligne);
        const bool identifiantsRefuses = !cause && (m_etatSession == 1 || m_etatSession == 2);
        terminer(cause ? *cause : QStringLiteral(" [ERREUR: ") + QString::fromUtf8(EtapesRefusees[m_etatSession]),
                 identifiantsRefuses ? ResultatCompte::Erreur::Identifiants : ResultatCompte::Erreur::Serveur);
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

void DialoguePop3::chiffrementEtabli()
{
    seConnecter();
}

void DialoguePop3::seConnecter()
{
    // The capabilities are asked once encrypted: those said in clear could be forged.
    if (parJeton()) {
        m_sasl = Sasl::Capacites;
        m_liaison.envoyer("CAPA");
    } else {
        envoyer("USER " + utilisateur(), 1);
    }
}

void DialoguePop3::traiterSasl(const QByteArray &ligne)
{
    const bool negatif = ligne.left(4).toLower() == "-err";
    switch (m_sasl) {
    case Sasl::Aucune:
        break;
    case Sasl::Capacites:
        if (negatif)
            terminer(TexteSansConnexionParAutorisation);
        else if (ligne.startsWith('+'))
            m_sasl = Sasl::ListeCapacites;
        break;
    case Sasl::ListeCapacites:
        if (ligne == ".")
            sAuthentifier();
        else if (ligne.left(5).toUpper() == "SASL ")
            m_mecanismes = ligne.mid(5).simplified().split(' ');
        break;
    case Sasl::Authentification:
        if (ligne.left(3).toUpper() == "+OK") {
            m_sasl = Sasl::Aucune;
            envoyer("STAT", 3);
        } else if (ligne.startsWith('+')) {
            // The go-ahead for the first message; after it, the server's account of a refused
            // token, which an empty line answers.
            m_liaison.envoyer(m_messageEnAttente);
            effacerSecret(m_messageEnAttente);
        } else if (negatif) {
            const auto cause = causeDuRefus(ligne);
            if (cause)
                terminer(*cause);
            else
                terminerJetonRefuse();
        }
        break;
    }
}

void DialoguePop3::sAuthentifier()
{
    const auto mecanisme = mecanismePrefere(m_mecanismes);
    if (!mecanisme) {
        terminer(TexteSansConnexionParAutorisation);
        return;
    }
    m_sasl = Sasl::Authentification;
    const QByteArray commande = "AUTH " + nomMecanisme(*mecanisme);
    QByteArray message = messageJeton(*mecanisme);
    oublierIdentifiants();
    if (commande.size() + 1 + message.size() + 2 <= LongueurMaximaleCommande) {
        QByteArray ligne = commande + ' ' + message;
        m_liaison.envoyer(ligne);
        effacerSecret(ligne);
        effacerSecret(message);
    } else {
        m_messageEnAttente = std::move(message);
        m_liaison.envoyer(commande);
    }
}

void DialoguePop3::oublierLesSecrets()
{
    effacerSecret(m_messageEnAttente);
    DialogueServeur::oublierLesSecrets();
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
    if (!nouveauxDemandes()) {
        terminerAvecCompte(ResultatCompte::Decompte::Recus, *nombre);
        return;
    }
    m_nombreLu = *nombre;
    m_uidl = Uidl::Envoye;
    m_liaison.envoyer("UIDL");
}

void DialoguePop3::lireUidl(const QByteArray &ligne)
{
    if (m_uidl == Uidl::Envoye) {
        // A server without UIDL: the count alone will tell what is new.
        if (ligne.startsWith('+'))
            m_uidl = Uidl::Liste;
        else if (ligne.left(4).toLower() == "-err")
            terminerAvecLeCompte(std::nullopt);
        return;
    }
    if (ligne == ".") {
        terminerAvecLeCompte(m_identifiants);
        return;
    }
    if (m_identifiants.size() >= NombreMaximalIdentifiants) {
        terminerAvecLeCompte(std::nullopt);
        return;
    }
    // "n id"; a line that starts with a dot had one added in front of it.
    const QByteArray donnee = ligne.startsWith('.') ? ligne.mid(1) : ligne;
    const qsizetype blanc = donnee.indexOf(' ');
    if (blanc <= 0)
        return;
    const QByteArray identifiant = donnee.mid(blanc + 1).trimmed();
    if (identifiant.size() > LongueurMaximaleIdentifiant) {
        terminerAvecLeCompte(std::nullopt);
        return;
    }
    m_identifiants.insert(identifiant);
}

void DialoguePop3::terminerAvecLeCompte(std::optional<QSet<QByteArray>> identifiants)
{
    terminerAvecCompte(ResultatCompte::Decompte::Recus, m_nombreLu, EtatBoite{std::move(identifiants), {}});
}

void DialoguePop3::echecLiaison(const QString &texte)
{
    // Once STAT has answered, a list cut short or never sent leaves the count as it was read.
    if (m_uidl != Uidl::Aucun)
        terminerAvecLeCompte(std::nullopt);
    else
        DialogueServeur::echecLiaison(texte);
}
