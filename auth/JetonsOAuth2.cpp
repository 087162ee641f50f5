#include "auth/JetonsOAuth2.h"

#include "store/DemandeTrousseau.h"
#include "auth/DemandeJeton.h"
#include "auth/Identifiants.h"
#include "store/CleTrousseau.h"
#include "store/FichierComptes.h"

#include <QDebug>

const QString JetonsOAuth2::TexteAutorisationExpiree =
    QStringLiteral(" [ERREUR: autorisation expirée, reconnectez le compte]");
const QString JetonsOAuth2::TexteServiceInjoignable = QStringLiteral(" [ERREUR: service d'autorisation injoignable]");
const QString JetonsOAuth2::TexteServiceEnErreur =
    QStringLiteral(" [ERREUR: réponse incorrecte du service d'autorisation]");
const QString JetonsOAuth2::TexteFournisseurSansAutorisation =
    QStringLiteral(" [ERREUR: fournisseur sans connexion par autorisation]");
const QString JetonsOAuth2::TexteSansIdentifiantApplication =
    QStringLiteral(" [ERREUR: pas d'identifiant d'application pour ce fournisseur]");
const QString JetonsOAuth2::TexteJetonNonEnregistre =
    QStringLiteral(" [ERREUR: nouveau jeton d'autorisation non enregistré]");

JetonsOAuth2::JetonsOAuth2(FichierComptes &comptes, ParametresDe parametres, QObject *parent)
    : QObject(parent)
    , m_comptes(comptes)
    , m_parametres(std::move(parametres))
{
}

JetonsOAuth2::~JetonsOAuth2() = default;

void JetonsOAuth2::demander(const Compte &compte, const QString &jetonRafraichissement, Trousseau *trousseau,
                            bool renouveler, int delaiMaximal, QObject *contexte, Suite suite)
{
    const QString cle = CleJetonTrousseau(compte);
    const auto parametres = m_parametres(compte.fournisseur);
    if (!parametres) {
        suite(Reponse{QString(), TexteFournisseurSansAutorisation});
        return;
    }
    if (parametres->identifiantClient.isEmpty()) {
        suite(Reponse{QString(), TexteSansIdentifiantApplication});
        return;
    }
    auto enMemoire = m_jetons.find(cle);
    if (enMemoire != m_jetons.end() && !enMemoire->deLApprobation(jetonRafraichissement)) {
        m_jetons.erase(enMemoire);
        enMemoire = m_jetons.end();
    }
    const bool valable = enMemoire != m_jetons.end() && !renouveler && !enMemoire->fin.hasExpired();
    const bool aEnregistrer =
        enMemoire != m_jetons.end() && enMemoire->rafraichissementEnregistre != enMemoire->rafraichissementActuel;
    if (valable && !aEnregistrer) {
        suite(Reponse{enMemoire->acces, QString()});
        return;
    }
    const bool dejaEnCours = m_attentes.contains(cle);
    m_attentes[cle].append(Attente{contexte, std::move(suite)});
    if (dejaEnCours)
        return;
    if (valable) {
        // A write that failed is made again before the token serves.
        enregistrer(compte, trousseau);
        return;
    }
    // After a rotation whose storing failed, the one in memory still works; the stored one no longer.
    const JetonEnMemoire depart = enMemoire != m_jetons.end()
                                      ? *enMemoire
                                      : JetonEnMemoire{QString(), QDeadlineTimer(), jetonRafraichissement,
                                                       jetonRafraichissement, jetonRafraichissement};
    this->renouveler(compte, *parametres, depart, trousseau, delaiMaximal);
}

void JetonsOAuth2::renouveler(const Compte &compte, const ParametresOAuth2 &parametres, const JetonEnMemoire &depart,
                              Trousseau *trousseau, int delaiMaximal)
{
    auto *demande = new DemandeJeton(this);
    demande->setDelaiMaximal(delaiMaximal);
    demande->setAutorites(m_autorites);
    connect(demande, &DemandeJeton::repondu, this,
            [this, demande, compte, depart, trousseau](const ReponseJeton &reponse) {
                demande->deleteLater();
                renouvellementRepondu(compte, depart, trousseau, reponse);
            });
    demande->envoyer(parametres.jeton, DemandeJeton::champsRafraichissement(parametres.identifiantClient,
                                                                            depart.rafraichissementActuel));
}

void JetonsOAuth2::renouvellementRepondu(const Compte &compte, const JetonEnMemoire &depart, Trousseau *trousseau,
                                         const ReponseJeton &reponse)
{
    const QString cle = CleJetonTrousseau(compte);
    if (reponse.etat == ReponseJeton::Etat::Refusee && reponse.erreur == QLatin1String("invalid_grant")) {
        m_jetons.remove(cle);
        repondre(cle, Reponse{QString(), TexteAutorisationExpiree});
        return;
    }
    if (reponse.etat == ReponseJeton::Etat::Injoignable) {
        repondre(cle, Reponse{QString(), TexteServiceInjoignable});
        return;
    }
    if (reponse.etat != ReponseJeton::Etat::Reussie || !Identifiants::jetonEnvoyable(reponse.jetonAcces())) {
        repondre(cle, Reponse{QString(), TexteServiceEnErreur});
        return;
    }
    const QString nouveau = reponse.jetonRafraichissement();
    const auto duree = reponse.dureeValidite();
    const QDeadlineTimer fin = duree ? QDeadlineTimer(std::max<qint64>(0, *duree - MargeSecondes) * 1000)
                                     : QDeadlineTimer(QDeadlineTimer::Forever);
    // A second rotation still answers for the approval as it was given.
    m_jetons.insert(cle, JetonEnMemoire{reponse.jetonAcces(), fin, depart.rafraichissementDonne,
                                        depart.rafraichissementEnregistre,
                                        nouveau.isEmpty() ? depart.rafraichissementActuel : nouveau});
    enregistrer(compte, trousseau);
}

void JetonsOAuth2::enregistrer(const Compte &compte, Trousseau *trousseau)
{
    const JetonEnMemoire jeton = m_jetons.value(CleJetonTrousseau(compte));
    if (jeton.rafraichissementEnregistre == jeton.rafraichissementActuel) {
        enregistrementFini(compte, jeton, Enregistrement::Fait);
        return;
    }
    // Only over one of this approval's tokens. Another one is an approval made meanwhile, which
    // wins; none, an account removed or moved meanwhile, which must not get its token back; or,
    // in the file, an approval that the accounts page tested and saves later, with the token
    // that memory keeps.
    if (!trousseau) {
        if (const auto fin = jeton.finSansEcriture(m_comptes.compte(compte.nom).jeton)) {
            enregistrementFini(compte, jeton, *fin);
            return;
        }
        enregistrementFini(compte, jeton,
                           m_comptes.EcrireIni(compte.nom, CleCompte::Jeton, jeton.rafraichissementActuel)
                               ? Enregistrement::Fait
                               : Enregistrement::Echoue);
        return;
    }
    // Questions of their own: the next account's may not drop these.
    auto *question = new DemandeTrousseau(this);
    const QString cle = CleJetonTrousseau(compte);
    const auto fini = [this, question, compte, jeton](Enregistrement fin) {
        question->deleteLater();
        enregistrementFini(compte, jeton, fin);
    };
    question->lire(*trousseau, cle, [question, trousseau, cle, jeton, fini](const Trousseau::Reponse &lu) {
        if (lu.etat == Trousseau::Etat::Inaccessible) {
            fini(Enregistrement::Echoue);
            return;
        }
        if (const auto fin = jeton.finSansEcriture(lu.etat == Trousseau::Etat::Reussi ? lu.secret : QString())) {
            fini(*fin);
            return;
        }
        question->ecrire(*trousseau, cle, jeton.rafraichissementActuel, [fini](const Trousseau::Reponse &ecrit) {
            fini(ecrit.etat == Trousseau::Etat::Reussi ? Enregistrement::Fait : Enregistrement::Echoue);
        });
    });
}

void JetonsOAuth2::enregistrementFini(const Compte &compte, const JetonEnMemoire &jeton, Enregistrement issue)
{
    const QString cle = CleJetonTrousseau(compte);
    if (issue == Enregistrement::Echoue) {
        qWarning().noquote() << QStringLiteral("vigipost : le nouveau jeton d'autorisation du compte <") + compte.nom
                                    + QStringLiteral("> n'a pas pu être enregistré ; il sert jusqu'à la fin de cette "
                                                     "session.");
        repondre(cle, Reponse{QString(), TexteJetonNonEnregistre});
        return;
    }
    const auto enMemoire = m_jetons.find(cle);
    if (issue == Enregistrement::Fait && enMemoire != m_jetons.end()
        && enMemoire->rafraichissementActuel == jeton.rafraichissementActuel)
        enMemoire->rafraichissementEnregistre = jeton.rafraichissementActuel;
    repondre(cle, Reponse{jeton.acces, QString()});
}

QString JetonsOAuth2::rafraichissementActuel(const Compte &compte, const QString &jetonDonne) const
{
    const auto enMemoire = m_jetons.constFind(CleJetonTrousseau(compte));
    if (jetonDonne.isEmpty() || enMemoire == m_jetons.cend() || enMemoire->rafraichissementDonne != jetonDonne)
        return jetonDonne;
    return enMemoire->rafraichissementActuel;
}

void JetonsOAuth2::repondre(const QString &cle, const Reponse &reponse)
{
    const QList<Attente> attentes = m_attentes.take(cle);
    for (const Attente &attente : attentes) {
        if (attente.contexte)
            attente.suite(reponse);
    }
}
