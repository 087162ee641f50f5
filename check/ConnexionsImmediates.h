#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QString>
#include <functional>

class FabriqueIdentifiants;
class FichierComptes;
class SurveillanceImmediate;

// The immediate mode's connections, one per IMAP account to check, whatever way it signs in,
// kept in step with the account file: an account added gets its connection, one removed or
// changed loses it. An account whose server offers no IDLE stays with the periodic checks for the
// rest of the run, unless its settings change.
class ConnexionsImmediates : public QObject
{
    Q_OBJECT

public:
    explicit ConnexionsImmediates(const FabriqueIdentifiants &identifiants, QObject *parent = nullptr);
    ~ConnexionsImmediates() override;

    // The wall clock in milliseconds; tests move it by hand. For the connections opened after.
    void setHorloge(std::function<qint64()> horloge) { m_horloge = std::move(horloge); }
    // Tests and benchmarks: see SurveillanceImmediate.
    void setPort(quint16 port) { m_port = port; }
    void setAutorites(const QList<QSslCertificate> &autorites) { m_autorites = autorites; }

    // Opens what the account file's IMAP accounts to check lack, and closes the rest.
    void suivre(const FichierComptes &comptes);
    // A periodic check read the account's count: a connection stopped for a lost approval tries again.
    void compteLu(const QString &section);
    // Closes every connection.
    void arreter();
    // Every connection's count is read again now.
    void relire();

    // The account's connection, none when it has none; the count is current once its state is
    // Connectee.
    const SurveillanceImmediate *surveillance(const QString &section) const { return m_surveillances.value(section); }
    SurveillanceImmediate *surveillance(const QString &section) { return m_surveillances.value(section); }
    bool connectee(const QString &section) const;

public Q_SLOTS:
    // The computer woke up or the network came back: what is lost or waiting opens now.
    void reouvrirConnexions();

Q_SIGNALS:
    // The connection's result changed: read it with surveillance().
    void resultatChange(const QString &section);

private:
    const FabriqueIdentifiants &m_identifiants;
    std::function<qint64()> m_horloge;
    quint16 m_port = 0;
    QList<QSslCertificate> m_autorites;
    QHash<QString, SurveillanceImmediate *> m_surveillances;
};
