/*
 * Table-driven checks of ConnexionCompte::lire, which turns an account's stored protocol,
 * security, port, fingerprint and sign-in strings into either a connection or no value at all.
 * Each _data slot lists rows of raw strings with the expected outcome. The matching slot builds a
 * Compte through the local helper, calls lire, compares whether a value came back, then compares
 * its fields when one did. Empty strings stand for a file written before a key existed, so those
 * rows pin the defaults such a file must still get. The fingerprint test also round-trips the
 * parsed bytes through texteEmpreinte.
 */
#include "store/ConnexionCompte.h"
#include "store/FichierComptes.h"

#include <QtTest>

// How an account's security keys are read: what each value means, and which values give no
// connection at all.
class TestConnexionCompte : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void lecture_data();
    void lecture();
    void empreinte_data();
    void empreinte();
    void authentification_data();
    void authentification();
};

namespace {

using Securite = ConnexionCompte::Securite;

// Sixty-four hex digits, 32 bytes once parsed; the fingerprint rows derive their shorter, longer,
// lower-case and colon-separated variants from this one value, so only the form changes between
// rows.
const QString Empreinte = QStringLiteral("0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF0123456789ABCDEF");

// Builds a full account in which only the four fields under test vary; the name, host, user and
// password stay fixed, so lecture can check that the host is carried through unchanged.
Compte compte(const QString &securite, const QString &port, const QString &empreinte = QString(),
              const QString &protocole = QString())
{
    return Compte{QStringLiteral("Perso"), QStringLiteral("pop.exemple.fr"), QStringLiteral("jean"),
                  QStringLiteral("secret"), {}, CleCompte::Oui, securite, port, empreinte, protocole};
}

}

void TestConnexionCompte::lecture_data()
{
    QTest::addColumn<QString>("protocole");
    QTest::addColumn<QString>("securite");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("valide");
    QTest::addColumn<int>("securiteLue");
    QTest::addColumn<int>("portLu");

    // With no port written, the expected port follows from protocol and security: blank or POP3
    // gives 110 in clear or STARTTLS and 995 in SSL, IMAP gives 143 or 993; a written port always
    // overrides it.
    QTest::newRow("fichier d'avant : en clair sur 110") << "" << "" << "" << true << int(Securite::Aucune) << 110;
    QTest::newRow("AUCUNE") << "" << "AUCUNE" << "" << true << int(Securite::Aucune) << 110;
    QTest::newRow("SSL") << "" << "SSL" << "" << true << int(Securite::Ssl) << 995;
    QTest::newRow("STARTTLS") << "" << "STARTTLS" << "" << true << int(Securite::StartTls) << 110;
    QTest::newRow("port choisi") << "" << "SSL" << "1995" << true << int(Securite::Ssl) << 1995;
    QTest::newRow("port 1") << "" << "AUCUNE" << "1" << true << int(Securite::Aucune) << 1;
    QTest::newRow("port 65535") << "" << "STARTTLS" << "65535" << true << int(Securite::StartTls) << 65535;
    // Port text is accepted only as unsigned decimal digits: 0995 reads as 995, but the
    // six-character 000995 is refused even though its value is in range, and so are a sign, a
    // blank or letters; 0 and 65536 fall outside 1 to 65535.
    QTest::newRow("zéros devant") << "" << "SSL" << "0995" << true << int(Securite::Ssl) << 995;
    // Security and protocol names are matched exactly and case-sensitively, so TLS, ssl, SMTP and
    // imap give no connection rather than a fallback.
    QTest::newRow("sécurité inconnue") << "" << "TLS" << "" << false << 0 << 0;
    QTest::newRow("sécurité en minuscules") << "" << "ssl" << "" << false << 0 << 0;
    QTest::newRow("port 0") << "" << "SSL" << "0" << false << 0 << 0;
    QTest::newRow("port 65536") << "" << "SSL" << "65536" << false << 0 << 0;
    QTest::newRow("port trop long") << "" << "SSL" << "000995" << false << 0 << 0;
    QTest::newRow("port signé") << "" << "SSL" << "+995" << false << 0 << 0;
    QTest::newRow("port avec un blanc") << "" << "SSL" << "99 5" << false << 0 << 0;
    QTest::newRow("port en lettres") << "" << "SSL" << "pop3s" << false << 0 << 0;
    QTest::newRow("POP3 écrit") << "POP3" << "SSL" << "" << true << int(Securite::Ssl) << 995;
    QTest::newRow("IMAP en SSL") << "IMAP" << "SSL" << "" << true << int(Securite::Ssl) << 993;
    QTest::newRow("IMAP en STARTTLS") << "IMAP" << "STARTTLS" << "" << true << int(Securite::StartTls) << 143;
    QTest::newRow("IMAP en clair") << "IMAP" << "" << "" << true << int(Securite::Aucune) << 143;
    QTest::newRow("IMAP, port choisi") << "IMAP" << "SSL" << "1993" << true << int(Securite::Ssl) << 1993;
    QTest::newRow("protocole inconnu") << "SMTP" << "SSL" << "" << false << 0 << 0;
    QTest::newRow("protocole en minuscules") << "imap" << "SSL" << "" << false << 0 << 0;
}

void TestConnexionCompte::lecture()
{
    QFETCH(QString, protocole);
    QFETCH(QString, securite);
    QFETCH(QString, port);
    QFETCH(bool, valide);
    QFETCH(int, securiteLue);
    QFETCH(int, portLu);

    // An empty fingerprint is passed, so every accepted row must also come back with empty
    // fingerprint bytes.
    const auto connexion = ConnexionCompte::lire(compte(securite, port, QString(), protocole));
    QCOMPARE(connexion.has_value(), valide);
    // A refused row returns here, so its securiteLue and portLu columns are never read.
    if (!valide)
        return;
    QCOMPARE(connexion->hote, QStringLiteral("pop.exemple.fr"));
    QCOMPARE(int(connexion->securite), securiteLue);
    QCOMPARE(int(connexion->port), portLu);
    QVERIFY(connexion->empreinte.isEmpty());
}

void TestConnexionCompte::empreinte_data()
{
    QTest::addColumn<QString>("valeur");
    QTest::addColumn<bool>("valide");

    QString separee;
    // Puts a colon before every pair except the first: 64 digits give 32 pairs and 31 colons, 95
    // characters in all.
    for (int paire = 0; paire < Empreinte.size(); paire += 2)
        separee += (paire ? QStringLiteral(":") : QString()) + Empreinte.mid(paire, 2);

    QTest::newRow("majuscules") << Empreinte << true;
    QTest::newRow("minuscules") << Empreinte.toLower() << true;
    QTest::newRow("deux-points") << separee << true;
    QTest::newRow("deux-points en minuscules") << separee.toLower() << true;
    QTest::newRow("un chiffre de moins") << Empreinte.left(63) << false;
    QTest::newRow("un chiffre de trop") << Empreinte + QStringLiteral("0") << false;
    // Length alone is not the rule: 64 characters ending in the non-hex G are refused too.
    QTest::newRow("lettre hors de l'hexadécimal") << Empreinte.left(63) + QStringLiteral("G") << false;
    // Forty digits, the length of a SHA-1 fingerprint, are refused; only the 64-digit length is
    // accepted.
    QTest::newRow("SHA-1") << Empreinte.left(40) << false;
}

void TestConnexionCompte::empreinte()
{
    QFETCH(QString, valeur);
    QFETCH(bool, valide);

    // SSL with no port, so only the fingerprint decides whether a value comes back.
    const auto connexion = ConnexionCompte::lire(compte(QStringLiteral("SSL"), QString(), valeur));
    QCOMPARE(connexion.has_value(), valide);
    if (!valide)
        return;
    // Every accepted spelling must parse to the same 32 bytes as the upper-case reference.
    QCOMPARE(connexion->empreinte, QByteArray::fromHex(Empreinte.toLatin1()));
    // Stored again as the page writes it: upper case, no separators.
    QCOMPARE(ConnexionCompte::texteEmpreinte(connexion->empreinte), Empreinte);
}


void TestConnexionCompte::authentification_data()
{
    QTest::addColumn<QString>("valeur");
    QTest::addColumn<QString>("securite");
    QTest::addColumn<bool>("valide");
    QTest::addColumn<int>("lue");
    using Authentification = ConnexionCompte::Authentification;
    // Blank authentication with blank security is the older-file case, and it must still fall back
    // to password sign-in in clear.
    QTest::newRow("fichier d'avant") << "" << "" << true << int(Authentification::Passe);
    QTest::newRow("PASSE en clair") << "PASSE" << "AUCUNE" << true << int(Authentification::Passe);
    QTest::newRow("OAUTH2 en SSL") << "OAUTH2" << "SSL" << true << int(Authentification::OAuth2);
    QTest::newRow("OAUTH2 en STARTTLS") << "OAUTH2" << "STARTTLS" << true << int(Authentification::OAuth2);
    // A bearer token never crosses in clear.
    QTest::newRow("OAUTH2 en clair") << "OAUTH2" << "AUCUNE" << false << 0;
    // Blank security reads as clear (see lecture), so OAUTH2 with no security written is refused
    // just like with AUCUNE.
    QTest::newRow("OAUTH2 sans sécurité écrite") << "OAUTH2" << "" << false << 0;
    QTest::newRow("inconnue") << "KERBEROS" << "SSL" << false << 0;
    QTest::newRow("en minuscules") << "oauth2" << "SSL" << false << 0;
    // The desktop's credentials are a password or a token: never in clear either.
    QTest::newRow("BUREAU en SSL") << "BUREAU" << "SSL" << true << int(Authentification::Bureau);
    QTest::newRow("BUREAU en STARTTLS") << "BUREAU" << "STARTTLS" << true << int(Authentification::Bureau);
    QTest::newRow("BUREAU en clair") << "BUREAU" << "AUCUNE" << false << 0;
}

void TestConnexionCompte::authentification()
{
    QFETCH(QString, valeur);
    QFETCH(QString, securite);
    QFETCH(bool, valide);
    QFETCH(int, lue);
    // The port is left empty so the security's default applies, and the port can never be the
    // reason a row is refused.
    Compte avec = compte(securite, QString());
    avec.authentification = valeur;
    const auto connexion = ConnexionCompte::lire(avec);
    QCOMPARE(connexion.has_value(), valide);
    // The lue column of refused rows is not read.
    if (valide)
        QCOMPARE(int(connexion->authentification), lue);
}

QTEST_GUILESS_MAIN(TestConnexionCompte)
#include "tst_connexioncompte.moc"
