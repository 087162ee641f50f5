#include "auth/EchangeBureau.h"

#include <QDBusConnection>
#include <QDBusPendingCallWatcher>
#include <QTimer>

const QString EchangeBureau::Service = QStringLiteral("org.gnome.OnlineAccounts");
const QString EchangeBureau::CheminComptes = QStringLiteral("/org/gnome/OnlineAccounts");
const QString EchangeBureau::InterfaceCompte = QStringLiteral("org.gnome.OnlineAccounts.Account");
const QString EchangeBureau::InterfaceCourrier = QStringLiteral("org.gnome.OnlineAccounts.Mail");
const QString EchangeBureau::InterfaceOAuth2 = QStringLiteral("org.gnome.OnlineAccounts.OAuth2Based");
const QString EchangeBureau::InterfacePasse = QStringLiteral("org.gnome.OnlineAccounts.PasswordBased");

EchangeBureau::EchangeBureau(QObject *parent)
    : QObject(parent)
{
}

void EchangeBureau::commencer(std::function<void()> delaiDepasse)
{
    abandonner();
    QObject *attente = new QObject(this);
    m_attente = attente;
    QTimer::singleShot(m_delaiMaximal, attente, [this, attente, delaiDepasse] {
        if (m_attente != attente)
            return;
        abandonner();
        delaiDepasse();
    });
}

void EchangeBureau::appeler(const QDBusMessage &appel, std::function<void(const QDBusMessage &)> suite)
{
    QObject *attente = m_attente;
    if (!attente)
        return;
    // The bus's own limit stays above ours: the answer to a late call is ours to give.
    auto *reponse = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(appel, m_delaiMaximal + 1000),
                                                attente);
    connect(reponse, &QDBusPendingCallWatcher::finished, attente, [this, attente, reponse, suite] {
        reponse->deleteLater();
        if (m_attente == attente)
            suite(reponse->reply());
    });
}

void EchangeBureau::abandonner()
{
    // Later: the answer being delivered may be this very object's.
    if (m_attente)
        m_attente->deleteLater();
    m_attente = nullptr;
}

QDBusMessage EchangeBureau::appel(const QString &chemin, const QString &interface, const QString &methode,
                                  const QVariantList &arguments)
{
    QDBusMessage message = QDBusMessage::createMethodCall(Service, chemin, interface, methode);
    message.setArguments(arguments);
    return message;
}

QDBusMessage EchangeBureau::appelObjets()
{
    return appel(CheminComptes, QStringLiteral("org.freedesktop.DBus.ObjectManager"),
                 QStringLiteral("GetManagedObjects"));
}
