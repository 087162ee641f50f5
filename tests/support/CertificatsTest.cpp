#include "tests/support/CertificatsTest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QSslKey>

namespace {
// Four EC keys and certificates take a fraction of a second; this only bounds a stuck openssl.
constexpr int DelaiScript = 30000;
}

CertificatsTest::CertificatsTest()
{
    if (!m_dossier.isValid()) {
        noterErreur(QStringLiteral("pas de dossier temporaire : ") + m_dossier.errorString());
        return;
    }
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral(VIGIPOST_CERTIFICATS_TEST), {m_dossier.path()});
    if (!script.waitForFinished(DelaiScript)) {
        script.kill();
        script.waitForFinished();
        noterErreur(QStringLiteral(VIGIPOST_CERTIFICATS_TEST " n'a pas abouti : ") + script.errorString());
        return;
    }
    if (script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0) {
        noterErreur(QStringLiteral(VIGIPOST_CERTIFICATS_TEST " a échoué : ")
                    + QString::fromLocal8Bit(script.readAll()));
        return;
    }
    m_autorite = certificat(QStringLiteral("autorite"));
    m_local = serveur(QStringLiteral("local"));
    m_autreNom = serveur(QStringLiteral("autre-nom"));
    m_autoSigne = serveur(QStringLiteral("auto-signe"));
}

QByteArray CertificatsTest::empreinte(const QSslConfiguration &serveur)
{
    return serveur.localCertificate().digest(QCryptographicHash::Sha256);
}

QByteArray CertificatsTest::lire(const QString &fichier)
{
    QFile entree(m_dossier.filePath(fichier));
    if (!entree.open(QIODevice::ReadOnly)) {
        noterErreur(entree.fileName() + QStringLiteral(" illisible : ") + entree.errorString());
        return {};
    }
    return entree.readAll();
}

QSslCertificate CertificatsTest::certificat(const QString &nom)
{
    const QSslCertificate resultat(lire(nom + QStringLiteral(".pem")), QSsl::Pem);
    if (resultat.isNull())
        noterErreur(QStringLiteral("certificat %1.pem non chargé").arg(nom));
    return resultat;
}

QSslConfiguration CertificatsTest::serveur(const QString &nom)
{
    const QSslKey cle(lire(nom + QStringLiteral(".key")), QSsl::Ec, QSsl::Pem);
    if (cle.isNull())
        noterErreur(QStringLiteral("clé %1.key non chargée").arg(nom));
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificat(nom));
    configuration.setPrivateKey(cle);
    return configuration;
}

void CertificatsTest::noterErreur(const QString &texte)
{
    if (m_erreur.isEmpty())
        m_erreur = texte;
}
