#include "plateforme/VerrouTrousseau.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

// Asks the Secret Service, where the library files its entries under these two attributes. A
// desktop without one (KWallet alone) answers nothing here, and what the library said stands.
void EntreeVerrouillee(const QString &service, const QString &cle, QObject *contexte,
                       std::function<void(bool)> suite)
{
    using Attributs = QMap<QString, QString>;
    qDBusRegisterMetaType<Attributs>();
    QDBusMessage recherche = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.secrets"), QStringLiteral("/org/freedesktop/secrets"),
        QStringLiteral("org.freedesktop.Secret.Service"), QStringLiteral("SearchItems"));
    recherche << QVariant::fromValue(Attributs{{QStringLiteral("server"), service}, {QStringLiteral("user"), cle}});
    // Never start a keyring just to ask: none running means none locked.
    recherche.setAutoStartService(false);
    auto *attente = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(recherche), contexte);
    QObject::connect(attente, &QDBusPendingCallWatcher::finished, contexte,
                     [suite = std::move(suite)](QDBusPendingCallWatcher *finie) {
                         finie->deleteLater();
                         // Unlocked entries first, then the locked ones.
                         const QDBusPendingReply<QList<QDBusObjectPath>, QList<QDBusObjectPath>> reponse = *finie;
                         suite(reponse.isValid() && !reponse.argumentAt<1>().isEmpty());
                     });
}
