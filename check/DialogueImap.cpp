#include "check/DialogueImap.h"

#include "check/CodesDeReponse.h"
#include "check/EffacementSecrets.h"

#include <QRegularExpression>

namespace {

// A quoted string sent to the server carries 7-bit text without NUL (line breaks never reach
// here); backslash and double quote are escaped.
bool peutEtreEntreGuillemets(const QByteArray &octets)
{
    return std::all_of(octets.cbegin(), octets.cend(), [](char c) { return c > 0; });
}

QByteArray entreGuillemets(QByteArray octets)
{
    octets.replace('\\', "\\\\").replace('"', "\\\"");
    return '"' + octets + '"';
}

// The size of the literal that ends a line ("{12}" or "{12+}"); nothing when it ends otherwise.
std::optional<qint64> litteralEnFin(const QByteArray &ligne)
{
    static const QRegularExpression Litteral(QStringLiteral("\\{(\\d{1,10})\\+?\\}$"));
    const auto trouve = Litteral.match(QString::fromLatin1(ligne.right(14)));
    if (!trouve.hasMatch())
        return std::nullopt;
    return trouve.captured(1).toLongLong();
}

}

bool DialogueImap::commencePar(const QByteArray &texte, const QByteArray &debut)
{
    return texte.left(debut.size()).toUpper() == debut;
}

DialogueImap::DialogueImap(QObject *parent)
    : DialogueServeur(LongueurMaximaleLigne, parent)
{
    connect(&m_liaison, &LiaisonServeur::octetsRecus, this, &DialogueImap::litteralRecu);
}

void DialogueImap::commencer()
{
    m_etape = Etape::Accueil;
    m_numeroCommande = 0;
    m_etiquette.clear();
}

void DialogueImap::oublierLesReponses()
{
    m_morceauxRestants.clear();
    m_reponse.clear();
    m_statut.reset();
    m_codeDeRefus.clear();
    m_mecanismes.clear();
    m_saslIr = false;
}

std::optional<QByteArray> DialogueImap::encoder(const QString &texte) const
{
    // No protocol string may carry NUL; everything else goes as UTF-8, as IMAP servers expect.
    if (texte.contains(QChar(0)))
        return std::nullopt;
    return texte.toUtf8();
}

void DialogueImap::traiterLigne(const QByteArray &ligne)
{
    const auto litteral = litteralEnFin(ligne);
    // A literal's announcement gives way to its bytes once they have come.
    m_reponse += litteral ? ligne.first(ligne.lastIndexOf('{')) : ligne;
    if (m_reponse.size() > LongueurMaximaleReponse) {
        terminer(QStringLiteral(" [ERREUR: réponse du serveur trop longue]"));
        return;
    }
    if (!litteral) {
        const QByteArray reponse = m_reponse;
        m_reponse.clear();
        traiterReponse(reponse);
        return;
    }
    if (m_reponse.size() + *litteral > LongueurMaximaleReponse) {
        terminer(QStringLiteral(" [ERREUR: réponse du serveur trop longue]"));
        return;
    }
    // The literal's bytes follow the line break, then the response goes on with the next line.
    if (*litteral > 0)
        m_liaison.lireOctets(*litteral);
    else
        litteralRecu(QByteArray());
}

// The connection has cut exactly the announced bytes: written as a quoted string, they are one
// piece of the response, and nothing after it reads their size again.
void DialogueImap::litteralRecu(const QByteArray &octets)
{
    m_reponse += entreGuillemets(octets);
}

void DialogueImap::traiterReponse(const QByteArray &reponse)
{
    if (reponse.startsWith("* ")) {
        reponseNonEtiquetee(reponse.mid(2));
    } else if (reponse.startsWith('+')) {
        if (!m_morceauxRestants.isEmpty()) {
            QByteArray morceau = m_morceauxRestants.takeFirst();
            m_liaison.envoyer(morceau);
            effacerSecret(morceau);
        } else if (m_etape == Etape::Authentification) {
            // The server's account of a refused token: an empty line ends the exchange.
            m_liaison.envoyer(QByteArray());
        } else if (m_etape == Etape::Commande) {
            suiteDemandee();
        }
    } else if (!m_etiquette.isEmpty() && reponse.startsWith(m_etiquette + ' ')) {
        const QByteArray etat = reponse.mid(m_etiquette.size() + 1);
        m_codeDeRefus = etat.mid(etat.indexOf(' ') + 1);
        reponseEtiquetee(commencePar(etat, "OK"));
    }
}

void DialogueImap::reponseNonEtiquetee(const QByteArray &reponse)
{
    if (m_etape == Etape::Accueil) {
        if (commencePar(reponse, "OK")) {
            if (securite() == ConnexionCompte::Securite::StartTls)
                envoyer("STARTTLS", Etape::StartTls);
            else
                seConnecter();
        } else if (commencePar(reponse, "BYE") || commencePar(reponse, "PREAUTH")) {
            // A server that logs in without a password is not one this account knows.
            terminer(QStringLiteral(" [ERREUR: serveur inconnu]"));
        }
    } else if (commencePar(reponse, "CAPABILITY ") && m_etape == Etape::Capacites) {
        lireCapacites(reponse);
    } else if (commencePar(reponse, "BYE") && m_etape != Etape::Deconnexion) {
        terminer(QStringLiteral(" [ERREUR: connexion fermée par le serveur]"));
    } else if (m_etape == Etape::Commande) {
        reponseALaCommande(reponse);
    } else if (commencePar(reponse, "STATUS ")) {
        lireStatut(reponse);
    }
}

void DialogueImap::reponseEtiquetee(bool acceptee)
{
    switch (m_etape) {
    case Etape::Accueil:
        break;
    case Etape::StartTls:
        // Anything but a plain yes ends the dialogue: falling back to clear text would send the
        // password the user asked to protect.
        if (acceptee) {
            m_etiquette.clear();
            m_liaison.chiffrer();
        } else {
            terminer(TexteStlsRefuse);
        }
        break;
    case Etape::Capacites:
        if (acceptee)
            sAuthentifier();
        else
            terminer(TexteSansConnexionParAutorisation);
        break;
    case Etape::Authentification:
        if (acceptee)
            connecte();
        else if (const auto texte = texteDuCodeDeReponse(m_codeDeRefus))
            terminer(*texte);
        else
            terminerJetonRefuse();
        break;
    case Etape::Connexion:
        if (acceptee)
            connecte();
        else if (const auto texte = texteDuCodeDeReponse(m_codeDeRefus))
            terminer(*texte);
        else
            terminer(QStringLiteral(" [ERREUR: utilisateur ou passe incorrect]"), ResultatCompte::Erreur::Identifiants);
        break;
    case Etape::Statut:
        if (!acceptee)
            terminer(QStringLiteral(" [ERREUR: boîte de réception illisible]"));
        else if (!m_statut)
            terminer(QStringLiteral(" [ERREUR: nombre de messages illisible]"));
        else
            envoyer("LOGOUT", Etape::Deconnexion);
        break;
    case Etape::Deconnexion:
        terminerAvecLeStatut();
        break;
    case Etape::Commande:
        commandeTerminee(acceptee);
        break;
    }
}

void DialogueImap::connecte()
{
    envoyer(nouveauxDemandes() ? "STATUS INBOX (MESSAGES UNSEEN UIDNEXT UIDVALIDITY)" : "STATUS INBOX (MESSAGES UNSEEN)",
            Etape::Statut);
}

void DialogueImap::envoyerCommande(const QByteArray &commande)
{
    envoyer(commande, Etape::Commande);
}

void DialogueImap::chiffrementEtabli()
{
    seConnecter();
}

void DialogueImap::lireCapacites(const QByteArray &reponse)
{
    const QList<QByteArray> capacites = reponse.simplified().split(' ');
    for (const QByteArray &capacite : capacites) {
        if (commencePar(capacite, "AUTH="))
            m_mecanismes.append(capacite.mid(5));
        else if (capacite.toUpper() == "SASL-IR")
            m_saslIr = true;
    }
}

void DialogueImap::sAuthentifier()
{
    const auto mecanisme = mecanismePrefere(m_mecanismes);
    if (!mecanisme) {
        terminer(TexteSansConnexionParAutorisation);
        return;
    }
    const QByteArray commande = "AUTHENTICATE " + nomMecanisme(*mecanisme);
    QByteArray message = messageJeton(*mecanisme);
    oublierIdentifiants();
    if (m_saslIr) {
        QByteArray ligne = commande + ' ' + message;
        envoyer(ligne, Etape::Authentification);
        effacerSecret(ligne);
        effacerSecret(message);
    } else {
        envoyer(commande, Etape::Authentification, {std::move(message)});
    }
}

void DialogueImap::echecLiaison(const QString &texte)
{
    // Once the count is read, a server that closes or goes silent instead of saying goodbye
    // changes nothing.
    if (m_etape == Etape::Deconnexion)
        terminerAvecLeStatut();
    else
        DialogueServeur::echecLiaison(texte);
}

void DialogueImap::seConnecter()
{
    // The capabilities come again once encrypted: those said in clear could be forged.
    if (parJeton()) {
        envoyer("CAPABILITY", Etape::Capacites);
        return;
    }
    // Each argument goes quoted when it can, as a literal otherwise: a literal ends the piece
    // sent so far, and its bytes start the next one, once the server has said to go on.
    QList<QByteArray> morceaux;
    QByteArray courant = "LOGIN ";
    const auto ajouter = [&](const QByteArray &argument, const QByteArray &apres) {
        if (peutEtreEntreGuillemets(argument)) {
            courant += entreGuillemets(argument) + apres;
            return;
        }
        morceaux.append(courant + '{' + QByteArray::number(argument.size()) + '}');
        courant = argument + apres;
    };
    ajouter(utilisateur(), " ");
    ajouter(passe(), QByteArray());
    oublierIdentifiants();
    morceaux.append(std::move(courant));
    QByteArray premier = morceaux.takeFirst();
    envoyer(premier, Etape::Connexion, morceaux);
    effacerSecret(premier);
}

void DialogueImap::envoyer(const QByteArray &commande, Etape etape, const QList<QByteArray> &suite)
{
    m_etiquette = 'a' + QByteArray::number(++m_numeroCommande);
    m_morceauxRestants = suite;
    m_etape = etape;
    // The line may carry a password or a token.
    QByteArray ligne = m_etiquette + ' ' + commande;
    m_liaison.envoyer(ligne);
    effacerSecret(ligne);
}

void DialogueImap::oublierLesSecrets()
{
    effacerSecrets(m_morceauxRestants);
    DialogueServeur::oublierLesSecrets();
}

void DialogueImap::lireStatut(const QByteArray &reponse)
{
    const auto statut = statutDeLaBoite(reponse);
    if (statut)
        m_statut = statut;
}

void DialogueImap::terminerAvecLeStatut()
{
    terminerAvecCompte(ResultatCompte::Decompte::NonLus, m_statut->nonLus,
                       EtatBoite{{}, m_statut->validiteEtSuivant});
}
