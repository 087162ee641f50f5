#pragma once

#include <QDBusMessage>
#include <QObject>
#include <functional>

// A series of calls to the desktop's online accounts service on the session bus, under one time
// limit for the whole series: a service that does not answer in time counts as out of reach, like
// a silent server. One series at a time: a new one, abandonner() or the end of this object drops
// the one under way, whose late answers then reach nobody. Every answer comes through the event
// loop, never from inside the call.
class EchangeBureau : public QObject
{
    Q_OBJECT

public:
    static constexpr int DelaiMaximalParDefaut = 30000;

    static const QString Service;
    static const QString CheminComptes;
    static const QString InterfaceCompte;
    static const QString InterfaceCourrier;
    static const QString InterfaceOAuth2;
    static const QString InterfacePasse;

    explicit EchangeBureau(QObject *parent = nullptr);

    void setDelaiMaximal(int millisecondes) { m_delaiMaximal = millisecondes; }

    // Starts a series, dropping the one under way; `delaiDepasse` runs once the limit has passed
    // before the series ended.
    void commencer(std::function<void()> delaiDepasse);
    // One call of the series under way; `suite` gets the reply or the error message (a bus that
    // cannot be reached gives an error too).
    void appeler(const QDBusMessage &appel, std::function<void(const QDBusMessage &)> suite);
    // The series has ended: the clock stops.
    void abandonner();
    bool enCours() const { return m_attente != nullptr; }

    // A method call to the service's object `chemin`.
    static QDBusMessage appel(const QString &chemin, const QString &interface, const QString &methode,
                              const QVariantList &arguments = {});
    // The call that lists the service's objects, its accounts among them.
    static QDBusMessage appelObjets();

private:
    int m_delaiMaximal = DelaiMaximalParDefaut;
    QObject *m_attente = nullptr;
};
