#include "tests/support/CertificatsTest.h"
#include "tests/support/RelaisCapture.h"
#include "tests/support/ServeurPop3Scripte.h"

#include <QCryptographicHash>
#include <QSignalSpy>
#include <QSslSocket>
#include <QtTest>

// The secure-connection tests stand on this: the test certificates, the scripted server's TLS
// and the capturing relay, each shown here with plain QSslSocket clients.
class TestSupportTls : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void certificatVuParLeClient_data();
    void certificatVuParLeClient();
    void scriptChiffreDesLaConnexion();
    void etapeTls();
    void negociationRatee_data();
    void negociationRatee();
    void relaisSansDechiffrer_data();
    void relaisSansDechiffrer();
    void relaisFermeLaCible();

private:
    // Trusts the test authority, and nothing else.
    QSslConfiguration configurationClient() const;
    // With that configuration, to 127.0.0.1: encrypted from the first byte, or in clear.
    void connecter(QSslSocket &client, quint16 port, bool chiffre) const;

    CertificatsTest m_certificats;
};

namespace {
const QString Adresse = QStringLiteral("127.0.0.1");
}

void TestSupportTls::initTestCase()
{
    QVERIFY2(m_certificats.valide(), qPrintable(m_certificats.erreur()));
}

QSslConfiguration TestSupportTls::configurationClient() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates({m_certificats.autorite()});
    return configuration;
}

void TestSupportTls::connecter(QSslSocket &client, quint16 port, bool chiffre) const
{
    client.setSslConfiguration(configurationClient());
    if (chiffre)
        client.connectToHostEncrypted(Adresse, port);
    else
        client.connectToHost(Adresse, port);
}

void TestSupportTls::certificatVuParLeClient_data()
{
    QTest::addColumn<QSslConfiguration>("serveur");
    QTest::addColumn<QString>("nomAttendu");
    QTest::addColumn<QSslError::SslError>("erreur");

    const QSslConfiguration local = m_certificats.serveurLocal();
    QTest::newRow("local, par son adresse") << local << Adresse << QSslError::NoError;
    QTest::newRow("local, par son nom") << local << QStringLiteral("localhost") << QSslError::NoError;
    QTest::newRow("autre nom") << m_certificats.serveurAutreNom() << Adresse << QSslError::HostNameMismatch;
    QTest::newRow("auto-signé") << m_certificats.serveurAutoSigne() << Adresse << QSslError::SelfSignedCertificate;
}

void TestSupportTls::certificatVuParLeClient()
{
    QFETCH(QSslConfiguration, serveur);
    QFETCH(QString, nomAttendu);
    QFETCH(QSslError::SslError, erreur);

    ServeurPop3Scripte scripte({QStringLiteral("S: +OK")});
    scripte.setChiffrement(serveur, true);
    QSslSocket client;
    client.setSslConfiguration(configurationClient());
    QSignalSpy chiffre(&client, &QSslSocket::encrypted);
    QSignalSpy erreurs(&client, &QSslSocket::sslErrors);
    client.connectToHostEncrypted(Adresse, scripte.port(), nomAttendu);

    if (erreur == QSslError::NoError) {
        QVERIFY(chiffre.wait());
    } else {
        QVERIFY(erreurs.wait());
        QList<QSslError::SslError> genres;
        for (const QSslError &trouvee : erreurs.at(0).at(0).value<QList<QSslError>>())
            genres.append(trouvee.error());
        QVERIFY(genres.contains(erreur));
    }
    QCOMPARE(client.peerCertificate().digest(QCryptographicHash::Sha256), CertificatsTest::empreinte(serveur));
}

void TestSupportTls::scriptChiffreDesLaConnexion()
{
    ServeurPop3Scripte serveur({QStringLiteral("S: +OK pret\nC: USER alice\nS: +OK\nFERMER")});
    serveur.setChiffrement(m_certificats.serveurLocal(), true);
    QSslSocket client;
    connecter(client, serveur.port(), true);

    QTRY_VERIFY(client.canReadLine());
    QVERIFY(client.isEncrypted());
    QCOMPARE(client.readLine(), "+OK pret\r\n");
    client.write("USER alice\r\n");
    QTRY_VERIFY(client.canReadLine());
    QCOMPARE(client.readLine(), "+OK\r\n");
    QTRY_VERIFY(serveur.connexionFermee(0));
    QVERIFY(serveur.chiffree(0));
    QCOMPARE(serveur.recu(0), "USER alice\r\n");
    QCOMPARE(serveur.ecart(), QString());
}

void TestSupportTls::etapeTls()
{
    ServeurPop3Scripte serveur({QStringLiteral("S: +OK\nC: STLS\nS: +OK\nTLS\nC: USER alice\nS: +OK chiffre")});
    serveur.setChiffrement(m_certificats.serveurLocal(), false);
    QSslSocket client;
    QSignalSpy chiffre(&client, &QSslSocket::encrypted);
    connecter(client, serveur.port(), false);

    QTRY_VERIFY(client.canReadLine());
    QCOMPARE(client.readLine(), "+OK\r\n");
    client.write("STLS\r\n");
    QTRY_VERIFY(client.canReadLine());
    QCOMPARE(client.readLine(), "+OK\r\n");
    QVERIFY(!serveur.chiffree(0));
    client.startClientEncryption();
    QVERIFY(chiffre.wait());
    client.write("USER alice\r\n");
    QTRY_VERIFY(client.canReadLine());
    QCOMPARE(client.readLine(), "+OK chiffre\r\n");
    QVERIFY(serveur.chiffree(0));
    QCOMPARE(serveur.recu(0), "STLS\r\nUSER alice\r\n");
    QCOMPARE(serveur.ecart(), QString());
}

void TestSupportTls::negociationRatee_data()
{
    QTest::addColumn<bool>("clientChiffre");

    QTest::newRow("certificat refusé par le client") << true;
    QTest::newRow("client en clair") << false;
}

void TestSupportTls::negociationRatee()
{
    QFETCH(bool, clientChiffre);

    ServeurPop3Scripte serveur({QStringLiteral("S: +OK\nC: USER alice\nS: +OK")});
    serveur.setChiffrement(m_certificats.serveurAutoSigne(), true);
    QSslSocket client;
    connecter(client, serveur.port(), clientChiffre);
    if (!clientChiffre)
        client.write("USER alice\r\n");

    QTRY_VERIFY(serveur.connexionFermee(0));
    QVERIFY(!serveur.chiffree(0));
    QCOMPARE(serveur.recu(0), QByteArray());
    QCOMPARE(serveur.ecart(), QString());
}

void TestSupportTls::relaisSansDechiffrer_data()
{
    QTest::addColumn<bool>("chiffre");

    QTest::newRow("TLS") << true;
    QTest::newRow("en clair") << false;
}

void TestSupportTls::relaisSansDechiffrer()
{
    QFETCH(bool, chiffre);

    ServeurPop3Scripte serveur({QStringLiteral("S: +OK\nC: PASS mot-secret\nS: +OK\nFERMER")});
    if (chiffre)
        serveur.setChiffrement(m_certificats.serveurLocal(), true);
    RelaisCapture relais(serveur.port());
    QSslSocket client;
    QSignalSpy ferme(&client, &QSslSocket::disconnected);
    connecter(client, relais.port(), chiffre);

    QTRY_VERIFY(client.canReadLine());
    QCOMPARE(client.readLine(), "+OK\r\n");
    client.write("PASS mot-secret\r\n");
    QTRY_VERIFY(client.canReadLine());
    QCOMPARE(client.readLine(), "+OK\r\n");
    QTRY_COMPARE(ferme.count(), 1);
    QCOMPARE(serveur.recu(0), "PASS mot-secret\r\n");
    QCOMPARE(relais.nombreConnexions(), 1);
    // A TLS stream opens with a handshake record.
    QCOMPARE(relais.capture(0).startsWith("\x16\x03"), chiffre);
    QCOMPARE(relais.capture(0).contains("mot-secret"), !chiffre);
}

void TestSupportTls::relaisFermeLaCible()
{
    ServeurPop3Scripte serveur({QStringLiteral("S: +OK")});
    RelaisCapture relais(serveur.port());
    QTcpSocket client;
    client.connectToHost(Adresse, relais.port());

    QTRY_VERIFY(client.canReadLine());
    client.disconnectFromHost();
    QTRY_VERIFY(serveur.connexionFermee(0));
}

QTEST_GUILESS_MAIN(TestSupportTls)
#include "tst_supporttls.moc"
