#include "tests/support/ServiceBureauTest.h"

#include "tests/support/DovecotTest.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusReply>
#include <QDBusServiceWatcher>
#include <QDirIterator>
#include <QSignalSpy>

namespace {

const QString Service = QStringLiteral("org.gnome.OnlineAccounts");
const QString Chemin = QStringLiteral("/org/gnome/OnlineAccounts");
const QString InterfaceMock = QStringLiteral("org.freedesktop.DBus.Mock");

bool enregistre()
{
    return QDBusConnection::sessionBus().interface()->isServiceRegistered(Service);
}

QDBusMessage appelMock(const QString &methode, const QVariantList &arguments)
{
    QDBusMessage appel = QDBusMessage::createMethodCall(Service, Chemin, InterfaceMock, methode);
    appel.setArguments(arguments);
    return QDBusConnection::sessionBus().call(appel);
}

}

ServiceBureauTest::~ServiceBureauTest()
{
    arreter();
}

bool ServiceBureauTest::disponible()
{
    return QProcess::execute(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral("import dbusmock")})
           == 0;
}

int ServiceBureauTest::preparer(DovecotTest &dovecot, QString &sortie)
{
    if (!disponible()) {
        sortie = QStringLiteral("python3-dbusmock n'est pas installé");
        return 77;
    }
    return dovecot.demarrer(sortie);
}

QStringList ServiceBureauTest::fichiersContenant(const QString &dossier, const QString &secret)
{
    QStringList trouves;
    QDirIterator fichiers(dossier, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (fichiers.hasNext()) {
        QFile fichier(fichiers.next());
        if (fichier.open(QIODevice::ReadOnly) && fichier.readAll().contains(secret.toUtf8()))
            trouves.append(fichier.fileName());
    }
    return trouves;
}

bool ServiceBureauTest::demarrer(QString &sortie)
{
    QDBusServiceWatcher arrivee(Service, QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForRegistration);
    QSignalSpy arrive(&arrivee, &QDBusServiceWatcher::serviceRegistered);
    // Its log would show what the test gives it: it goes nowhere.
    m_service.setStandardOutputFile(QProcess::nullDevice());
    m_service.start(QStringLiteral("/usr/bin/python3"),
                    {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--template"),
                     QStringLiteral(VIGIPOST_MODELE_BUREAU)});
    if (!m_service.waitForStarted()) {
        sortie = m_service.errorString();
        return false;
    }
    if (!enregistre() && !arrive.wait(10000)) {
        sortie = QString::fromLocal8Bit(m_service.readAllStandardError());
        return false;
    }
    return true;
}

void ServiceBureauTest::arreter()
{
    if (m_service.state() == QProcess::NotRunning)
        return;
    QDBusServiceWatcher depart(Service, QDBusConnection::sessionBus(), QDBusServiceWatcher::WatchForUnregistration);
    QSignalSpy parti(&depart, &QDBusServiceWatcher::serviceUnregistered);
    m_service.terminate();
    m_service.waitForFinished();
    if (enregistre())
        parti.wait(10000);
}

QString ServiceBureauTest::ajouterCompte(const QString &identifiant, const QString &fournisseur,
                                         const QString &adresse, const QString &utilisateur, bool ssl, bool starttls,
                                         const QString &genre, const QString &secret, const QString &hote)
{
    const QDBusMessage reponse = appelMock(QStringLiteral("AjouterCompte"),
                                           {identifiant, fournisseur, adresse, hote, utilisateur, ssl, starttls,
                                            genre, secret});
    return reponse.type() == QDBusMessage::ReplyMessage ? reponse.arguments().value(0).toString() : QString();
}

QString ServiceBureauTest::ajouterCompteTrois(const QString &identifiant)
{
    return ajouterCompte(identifiant, QStringLiteral("IMAP et SMTP"), QStringLiteral("trois@exemple.fr"),
                         QStringLiteral("trois"), false, true, QStringLiteral("passe"), QStringLiteral("passe-trois"));
}

bool ServiceBureauTest::appeler(const QString &methode, const QString &identifiant)
{
    return appelMock(methode, {identifiant}).type() == QDBusMessage::ReplyMessage;
}

int ServiceBureauTest::nombreAppels(const QString &identifiant, const QString &methode)
{
    QDBusMessage appel = QDBusMessage::createMethodCall(Service, Chemin + QStringLiteral("/Accounts/") + identifiant,
                                                        InterfaceMock, QStringLiteral("GetMethodCalls"));
    appel.setArguments({methode});
    const QDBusMessage reponse = QDBusConnection::sessionBus().call(appel);
    if (reponse.type() != QDBusMessage::ReplyMessage)
        return -1;
    const QDBusArgument appels = reponse.arguments().value(0).value<QDBusArgument>();
    int nombre = 0;
    appels.beginArray();
    while (!appels.atEnd()) {
        appels.beginStructure();
        appels.endStructure();
        ++nombre;
    }
    appels.endArray();
    return nombre;
}

namespace {

const QString ConnexionMuette = QStringLiteral("muette");

}

ServiceBureauMuet::ServiceBureauMuet()
{
    QDBusConnection muette = QDBusConnection::connectToBus(QDBusConnection::SessionBus, ConnexionMuette);
    m_pret = muette.registerVirtualObject(Chemin, this, QDBusConnection::SubPath) && muette.registerService(Service);
}

ServiceBureauMuet::~ServiceBureauMuet()
{
    QDBusConnection::connectToBus(QDBusConnection::SessionBus, ConnexionMuette).unregisterService(Service);
    QDBusConnection::disconnectFromBus(ConnexionMuette);
}

bool ServiceBureauMuet::handleMessage(const QDBusMessage &, const QDBusConnection &)
{
    ++m_appels;
    return true;
}
