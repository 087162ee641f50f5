#include "plateforme/SommeilEtReseauSysteme.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusReply>
#include <QDBusVariant>

// logind announces a sleep and the wake-up on the system bus (PrepareForSleep: true before,
// false after); NetworkManager announces each change of its overall state. Signals only: nothing
// here asks anything at intervals.

namespace {

const QString Logind = QStringLiteral("org.freedesktop.login1");
const QString NetworkManager = QStringLiteral("org.freedesktop.NetworkManager");
const QString CheminNetworkManager = QStringLiteral("/org/freedesktop/NetworkManager");

// NM_STATE_CONNECTED_SITE: a default route, as the program's own view of an active connection
// asks, whether or not NetworkManager's check reached the Internet.
constexpr uint EtatAvecRouteParDefaut = 60;

bool serviceEnService(const QDBusConnection &bus, const QString &service)
{
    const QDBusReply<bool> reponse = bus.interface()->isServiceRegistered(service);
    return reponse.isValid() && reponse.value();
}

// The D-Bus signals reach slots only: this object turns them into the owner's signals.
class Relais : public QObject
{
    Q_OBJECT

public:
    explicit Relais(SommeilEtReseau &proprietaire)
        : QObject(&proprietaire)
        , m_proprietaire(proprietaire)
    {
    }

public Q_SLOTS:
    void preparationAuSommeil(bool avant)
    {
        if (!avant)
            Q_EMIT m_proprietaire.reveil();
    }

    void etatDuReseau(uint etat)
    {
        const bool enLigne = etat >= EtatAvecRouteParDefaut;
        const bool revenue = enLigne && !m_enLigne;
        m_enLigne = enLigne;
        m_changementRecu = true;
        if (revenue)
            Q_EMIT m_proprietaire.connexionRevenue();
    }

    // The state when the program started, unless a change has come since: the answer may reach
    // this object after a newer signal.
    void etatInitial(uint etat)
    {
        if (!m_changementRecu)
            m_enLigne = etat >= EtatAvecRouteParDefaut;
    }

private:
    SommeilEtReseau &m_proprietaire;
    // Until NetworkManager has said otherwise, the network counts as there: only a return after
    // an absence is news.
    bool m_enLigne = true;
    bool m_changementRecu = false;
};

void lireEtatInitial(const QDBusConnection &bus, Relais *relais)
{
    QDBusMessage lecture = QDBusMessage::createMethodCall(NetworkManager, CheminNetworkManager,
                                                          QStringLiteral("org.freedesktop.DBus.Properties"),
                                                          QStringLiteral("Get"));
    lecture << NetworkManager << QStringLiteral("State");
    auto *attente = new QDBusPendingCallWatcher(bus.asyncCall(lecture), relais);
    QObject::connect(attente, &QDBusPendingCallWatcher::finished, relais, [relais](QDBusPendingCallWatcher *finie) {
        finie->deleteLater();
        const QDBusPendingReply<QDBusVariant> reponse = *finie;
        if (reponse.isValid())
            relais->etatInitial(reponse.value().variant().toUInt());
    });
}

}

SommeilEtReseauSysteme::SommeilEtReseauSysteme(QObject *parent)
    : SommeilEtReseau(parent)
{
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return;
    auto *relais = new Relais(*this);
    m_sommeilSuivi = serviceEnService(bus, Logind)
                     && bus.connect(Logind, QStringLiteral("/org/freedesktop/login1"),
                                    QStringLiteral("org.freedesktop.login1.Manager"),
                                    QStringLiteral("PrepareForSleep"), relais, SLOT(preparationAuSommeil(bool)));
    m_reseauSuivi = serviceEnService(bus, NetworkManager)
                    && bus.connect(NetworkManager, CheminNetworkManager, NetworkManager,
                                   QStringLiteral("StateChanged"), relais, SLOT(etatDuReseau(uint)));
    if (m_reseauSuivi)
        lireEtatInitial(bus, relais);
}

#include "SommeilEtReseauSysteme_linux.moc"
