#include "auth/ComptesBureau.h"

#include <QDBusArgument>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QMap>
#include <QVariantMap>

namespace {

// interface name -> its properties, for one object; object path -> its interfaces.
using Interfaces = QMap<QString, QVariantMap>;
using Objets = QMap<QDBusObjectPath, Interfaces>;

const QString BusDBus = QStringLiteral("org.freedesktop.DBus");

std::optional<CompteBureau> compteDe(const QString &chemin, const Interfaces &interfaces)
{
    const QVariantMap compte = interfaces.value(EchangeBureau::InterfaceCompte);
    const QVariantMap courrier = interfaces.value(EchangeBureau::InterfaceCourrier);
    const bool oauth2 = interfaces.contains(EchangeBureau::InterfaceOAuth2);
    const bool passe = interfaces.contains(EchangeBureau::InterfacePasse);
    if (compte.isEmpty() || !courrier.value(QStringLiteral("ImapSupported")).toBool() || (!oauth2 && !passe))
        return std::nullopt;
    CompteBureau lu;
    lu.chemin = chemin;
    lu.identifiant = compte.value(QStringLiteral("Id")).toString();
    lu.fournisseur = compte.value(QStringLiteral("ProviderName")).toString();
    lu.adresse = courrier.value(QStringLiteral("EmailAddress")).toString();
    if (lu.adresse.isEmpty())
        lu.adresse = compte.value(QStringLiteral("PresentationIdentity")).toString();
    lu.hote = courrier.value(QStringLiteral("ImapHost")).toString();
    lu.utilisateur = courrier.value(QStringLiteral("ImapUserName")).toString();
    lu.ssl = courrier.value(QStringLiteral("ImapUseSsl")).toBool();
    lu.starttls = courrier.value(QStringLiteral("ImapUseTls")).toBool();
    lu.erreursCertificatAcceptees = courrier.value(QStringLiteral("ImapAcceptSslErrors")).toBool();
    lu.aReconnecter = compte.value(QStringLiteral("AttentionNeeded")).toBool();
    lu.identifiants = oauth2 ? CompteBureau::Identifiants::JetonOAuth2 : CompteBureau::Identifiants::Passe;
    if (lu.identifiant.isEmpty() || lu.hote.isEmpty())
        return std::nullopt;
    return lu;
}

}

Q_DECLARE_METATYPE(Interfaces)
Q_DECLARE_METATYPE(Objets)

ComptesBureau::ComptesBureau(QObject *parent)
    : QObject(parent)
{
    m_echange.setParent(this);
}

void ComptesBureau::verifierPresence(std::function<void(bool)> suite)
{
    m_echange.commencer([suite] { suite(false); });
    // A service that the bus starts on demand is as present as a running one.
    const auto nomsActivables = [this, suite] {
        QDBusMessage appel = QDBusMessage::createMethodCall(BusDBus, QStringLiteral("/org/freedesktop/DBus"), BusDBus,
                                                            QStringLiteral("ListActivatableNames"));
        m_echange.appeler(appel, [this, suite](const QDBusMessage &reponse) {
            m_echange.abandonner();
            suite(reponse.type() == QDBusMessage::ReplyMessage && !reponse.arguments().isEmpty()
                  && reponse.arguments().constFirst().toStringList().contains(EchangeBureau::Service));
        });
    };
    QDBusMessage appel = QDBusMessage::createMethodCall(BusDBus, QStringLiteral("/org/freedesktop/DBus"), BusDBus,
                                                        QStringLiteral("NameHasOwner"));
    appel.setArguments({EchangeBureau::Service});
    m_echange.appeler(appel, [this, suite, nomsActivables](const QDBusMessage &reponse) {
        if (reponse.type() != QDBusMessage::ReplyMessage || reponse.arguments().isEmpty()) {
            m_echange.abandonner();
            suite(false);
        } else if (reponse.arguments().constFirst().toBool()) {
            m_echange.abandonner();
            suite(true);
        } else {
            nomsActivables();
        }
    });
}

void ComptesBureau::lister(std::function<void(const Liste &)> suite)
{
    m_echange.commencer([suite] { suite(std::nullopt); });
    m_echange.appeler(EchangeBureau::appelObjets(),
                      [this, suite](const QDBusMessage &reponse) {
        m_echange.abandonner();
        suite(comptesDe(reponse));
    });
}

ComptesBureau::Liste ComptesBureau::comptesDe(const QDBusMessage &reponse)
{
    static const bool types = [] {
        qDBusRegisterMetaType<Interfaces>();
        qDBusRegisterMetaType<Objets>();
        return true;
    }();
    Q_UNUSED(types);
    if (reponse.type() != QDBusMessage::ReplyMessage || reponse.signature() != QLatin1String("a{oa{sa{sv}}}"))
        return std::nullopt;
    const Objets objets = qdbus_cast<Objets>(reponse.arguments().constFirst());
    QList<CompteBureau> comptes;
    for (auto objet = objets.cbegin(); objet != objets.cend(); ++objet) {
        if (const auto compte = compteDe(objet.key().path(), objet.value()))
            comptes.append(*compte);
    }
    return comptes;
}
