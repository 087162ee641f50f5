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
    const auto enMemoire = m_jetons.constFind(cle);
    const bool memeApprobation = enMemoire != m_jetons.cend()
                                 && (jetonRafraichissement == enMemoire->rafraichissementDonne
                                     || jetonRafraichissement == enMemoire->rafraichissementActuel);
    if (!memeApprobation)
        m_jetons.remove(cle);
    if (memeApprobation && !renouveler && !enMemoire->fin.hasExpired()) {
        suite(Reponse{enMemoire->acces, QString()});
        return;
    }
    // After a rotation whose storing failed, the one in memory still works; the stored one no longer.
    const QString rafraichissement = memeApprobation ? enMemoire->rafraichissementActuel : jetonRafraichissement;
    const bool dejaEnCours = m_attentes.contains(cle);
    m_attentes[cle].append(Attente{contexte, std::move(suite)});
    if (!dejaEnCours)
        this->renouveler(compte, *parametres, rafraichissement, trousseau, delaiMaximal);
}

void JetonsOAuth2::renouveler(const Compte &compte, const ParametresOAuth2 &parametres,
                              const QString &jetonRafraichissement, Trousseau *trousseau, int delaiMaximal)
{
    auto *demande = new DemandeJeton(this);
    demande->setDelaiMaximal(delaiMaximal);
    demande->setAutorites(m_autorites);
    connect(demande, &DemandeJeton::repondu, this,
            [this, demande, compte, jetonRafraichissement, trousseau](const ReponseJeton &reponse) {
                demande->deleteLater();
                renouvellementRepondu(compte, jetonRafraichissement, trousseau, reponse);
            });
    demande->envoyer(parametres.jeton,
                     DemandeJeton::champsRafraichissement(parametres.identifiantClient, jetonRafraichissement));
}

void JetonsOAuth2::renouvellementRepondu(const Compte &compte, const QString &jetonRafraichissement,
                                         Trousseau *trousseau, const ReponseJeton &reponse)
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
    const QString actuel = nouveau.isEmpty() ? jetonRafraichissement : nouveau;
    // A second rotation still answers for the approval as it was given.
    const auto precedent = m_jetons.constFind(cle);
    const QString donne = precedent != m_jetons.cend() && precedent->rafraichissementActuel == jetonRafraichissement
                              ? precedent->rafraichissementDonne
                              : jetonRafraichissement;
    const auto duree = reponse.dureeValidite();
    const QDeadlineTimer fin = duree ? QDeadlineTimer(std::max<qint64>(0, *duree - MargeSecondes) * 1000)
                                     : QDeadlineTimer(QDeadlineTimer::Forever);
    m_jetons.insert(cle, JetonEnMemoire{reponse.jetonAcces(), fin, donne, actuel});
    if (actuel != jetonRafraichissement)
        conserverRafraichissement(compte, jetonRafraichissement, actuel, trousseau);
    repondre(cle, Reponse{reponse.jetonAcces(), QString()});
}

void JetonsOAuth2::conserverRafraichissement(const Compte &compte, const QString &ancien, const QString &nouveau,
                                             Trousseau *trousseau)
{
    const QString echec = QStringLiteral("vigipost : le nouveau jeton d'autorisation du compte <") + compte.nom
                          + QStringLiteral("> n'a pas pu être enregistré ; il sert jusqu'à la fin de cette session.");
    if (!trousseau) {
        // Only over the token it replaces. Another one in the file is an approval made meanwhile,
        // which wins, or none yet: the accounts page tested an approval it saves later, with the
        // token that memory keeps.
        if (m_comptes.compte(compte.nom).jeton == ancien && !m_comptes.EcrireIni(compte.nom, CleCompte::Jeton, nouveau))
            qWarning().noquote() << echec;
        return;
    }
    // A question of its own: the next account's may not drop this one.
    auto *ecriture = new DemandeTrousseau(this);
    ecriture->ecrire(*trousseau, CleJetonTrousseau(compte), nouveau, [ecriture, echec](const Trousseau::Reponse &reponse) {
        if (reponse.etat != Trousseau::Etat::Reussi)
            qWarning().noquote() << echec;
        ecriture->deleteLater();
    });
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
