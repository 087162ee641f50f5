#include "tests/support/DovecotTest.h"

#include <QHostAddress>
#include <QProcess>
#include <QTcpServer>

int DovecotTest::demarrer(QString &sortie)
{
    if (!m_dossier.isValid()) {
        sortie = QStringLiteral("pas de dossier temporaire");
        return 1;
    }
    QTcpServer libres[4];
    for (QTcpServer &libre : libres) {
        if (!libre.listen(QHostAddress::LocalHost, 0)) {
            sortie = QStringLiteral("pas de port libre");
            return 1;
        }
    }
    quint16 *ports[] = {&port, &portTls, &portImap, &portImaps};
    for (int index = 0; index < 4; ++index) {
        if (*ports[index] == 0)
            *ports[index] = libres[index].serverPort();
    }
    for (QTcpServer &libre : libres)
        libre.close();

    const int code = script({QStringLiteral("start"), m_dossier.path(), QString::number(port), QString::number(portTls),
                             QString::number(portImap), QString::number(portImaps)},
                            sortie);
    m_demarre = code == 0;
    return code;
}

QString DovecotTest::arreter()
{
    if (!m_demarre)
        return {};
    QString sortie;
    if (script({QStringLiteral("stop"), m_dossier.path()}, sortie) != 0)
        return sortie.isEmpty() ? QStringLiteral("échec de l'arrêt") : sortie;
    m_demarre = false;
    return {};
}

QString DovecotTest::relancer()
{
    QString sortie;
    if (script({QStringLiteral("restart"), m_dossier.path()}, sortie) != 0)
        return sortie.isEmpty() ? QStringLiteral("échec de la relance") : sortie;
    return {};
}

int DovecotTest::script(const QStringList &arguments, QString &sortie) const
{
    QProcess processus;
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    if (!certificat.isEmpty()) {
        environnement.insert(QStringLiteral("VIGIPOST_DOVECOT_CERTIFICAT"), certificat);
        environnement.insert(QStringLiteral("VIGIPOST_DOVECOT_CLE"), cle);
    }
    if (!introspection.isEmpty())
        environnement.insert(QStringLiteral("DOVECOT_OAUTH2_INTROSPECTION"), introspection.toString());
    if (!mecanismesOAuth2.isEmpty())
        environnement.insert(QStringLiteral("DOVECOT_OAUTH2_MECANISMES"), mecanismesOAuth2);
    if (imapSansSaslIr)
        environnement.insert(QStringLiteral("DOVECOT_IMAP_SANS_SASL_IR"), QStringLiteral("1"));
    processus.setProcessEnvironment(environnement);
    processus.setProcessChannelMode(QProcess::MergedChannels);
    processus.start(QStringLiteral(VIGIPOST_SERVEUR_DOVECOT), arguments);
    if (!processus.waitForFinished(60000)) {
        processus.kill();
        processus.waitForFinished();
        sortie = QStringLiteral("le script ne s'est pas terminé");
        return -1;
    }
    sortie = QString::fromLocal8Bit(processus.readAll());
    return processus.exitStatus() == QProcess::NormalExit ? processus.exitCode() : -1;
}
