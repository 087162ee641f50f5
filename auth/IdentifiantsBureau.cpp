#include "auth/IdentifiantsBureau.h"

const QString IdentifiantsBureau::TexteIntrouvable = QStringLiteral(" [ERREUR: compte du bureau introuvable]");
const QString IdentifiantsBureau::TexteInaccessibles = QStringLiteral(" [ERREUR: comptes du bureau inaccessibles]");
const QString IdentifiantsBureau::TexteAReconnecter = QStringLiteral(" [ERREUR: compte du bureau à reconnecter]");
const QString IdentifiantsBureau::TexteJetonIllisible =
    QStringLiteral(" [ERREUR: réponse incorrecte des comptes du bureau]");

IdentifiantsBureau::IdentifiantsBureau(QObject *parent)
    : QObject(parent)
{
    m_echange.setParent(this);
}

void IdentifiantsBureau::demander(const QString &identifiant, const QString &hote, const QString &utilisateur,
                                  std::function<void(const Identifiants &)> suite)
{
    m_suite = std::move(suite);
    m_echange.commencer([this] { conclure(Identifiants::erreur(TexteInaccessibles)); });
    m_echange.appeler(EchangeBureau::appelObjets(),
                      [this, identifiant, hote, utilisateur](const QDBusMessage &reponse) {
        const auto comptes = ComptesBureau::comptesDe(reponse);
        if (!comptes) {
            conclure(Identifiants::erreur(TexteInaccessibles));
            return;
        }
        const auto compte = std::find_if(comptes->cbegin(), comptes->cend(), [&](const CompteBureau &c) {
            return c.identifiant == identifiant && c.hote.compare(hote, Qt::CaseInsensitive) == 0
                   && c.utilisateur == utilisateur;
        });
        if (compte == comptes->cend())
            conclure(Identifiants::erreur(TexteIntrouvable));
        else if (compte->aReconnecter)
            conclure(Identifiants::erreur(TexteAReconnecter));
        else
            assurer(*compte);
    });
}

void IdentifiantsBureau::assurer(const CompteBureau &compte)
{
    m_echange.appeler(EchangeBureau::appel(compte.chemin, EchangeBureau::InterfaceCompte,
                                           QStringLiteral("EnsureCredentials")),
                      [this, compte](const QDBusMessage &reponse) {
        if (reponse.type() == QDBusMessage::ReplyMessage)
            obtenir(compte);
        else
            conclure(Identifiants::erreur(texteDeRefus(reponse)));
    });
}

void IdentifiantsBureau::obtenir(const CompteBureau &compte)
{
    const bool jeton = compte.identifiants == CompteBureau::Identifiants::JetonOAuth2;
    const QDBusMessage appel =
        jeton ? EchangeBureau::appel(compte.chemin, EchangeBureau::InterfaceOAuth2, QStringLiteral("GetAccessToken"))
              : EchangeBureau::appel(compte.chemin, EchangeBureau::InterfacePasse, QStringLiteral("GetPassword"),
                                     {QStringLiteral("imap-password")});
    m_echange.appeler(appel, [this, jeton](const QDBusMessage &reponse) {
        const QString secret = reponse.type() == QDBusMessage::ReplyMessage && !reponse.arguments().isEmpty()
                                   ? reponse.arguments().constFirst().toString()
                                   : QString();
        if (secret.isEmpty())
            conclure(Identifiants::erreur(reponse.type() == QDBusMessage::ErrorMessage ? texteDeRefus(reponse) : TexteInaccessibles));
        // The desktop's token goes into SASL as the program's own do: under the same rule.
        else if (jeton && !Identifiants::jetonEnvoyable(secret))
            conclure(Identifiants::erreur(TexteJetonIllisible));
        else
            conclure(jeton ? Identifiants::jeton(secret) : Identifiants::passe(secret));
    });
}

void IdentifiantsBureau::conclure(const Identifiants &identifiants)
{
    m_echange.abandonner();
    // The answer may start another request: the continuation is taken out first.
    const auto suite = std::exchange(m_suite, nullptr);
    if (suite)
        suite(identifiants);
}

QString IdentifiantsBureau::texteDeRefus(const QDBusMessage &reponse)
{
    const QString nom = reponse.errorName();
    // The service's own error (org.freedesktop.Goa.Error.NotAuthorized): the user must sign in
    // again in the desktop's settings.
    if (nom.endsWith(QLatin1String(".NotAuthorized")))
        return TexteAReconnecter;
    // The account left the bus between two calls.
    if (nom == QLatin1String("org.freedesktop.DBus.Error.UnknownObject")
        || nom == QLatin1String("org.freedesktop.DBus.Error.UnknownMethod"))
        return TexteIntrouvable;
    return TexteInaccessibles;
}
