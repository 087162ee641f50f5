#include "discover/DocumentAutoconfig.h"
#include "discover/SourceAutoconfig.h"
#include "discover/SourceEnregistrementsSrv.h"
#include "discover/SourceNomsHabituels.h"
#include "discover/SourceServeurMessagerie.h"

#include <QTest>

namespace {

using Protocole = ConnexionCompte::Protocole;
using Securite = ConnexionCompte::Securite;

AdresseCourriel adresse(const QString &texte)
{
    QString erreur;
    return AdresseCourriel::lire(texte, erreur).value_or(AdresseCourriel());
}

// Each offer as one line: "IMAP imap.exemple.test 993 SSL utilisateur", "!" at the end when it
// must be confirmed.
QStringList lignes(const QList<ReglageTrouve> &offres)
{
    QStringList liste;
    for (const ReglageTrouve &offre : offres)
        liste.append(QStringLiteral("%1 %2 %3 %4 %5%6")
                         .arg(ConnexionCompte::texteProtocole(offre.protocole), offre.serveur,
                              QString::number(offre.port), ConnexionCompte::texteSecurite(offre.securite),
                              offre.utilisateur, offre.aConfirmer ? QStringLiteral(" !") : QString()));
    return liste;
}

QByteArray serveur(const QByteArray &type, const QByteArray &champs)
{
    return "<incomingServer type=\"" + type + "\">" + champs + "</incomingServer>";
}

QByteArray document(const QByteArray &serveurs)
{
    return "<?xml version=\"1.0\"?><clientConfig version=\"1.1\"><emailProvider id=\"e\">" + serveurs
           + "<outgoingServer type=\"smtp\"><hostname>smtp.exemple.test</hostname></outgoingServer>"
             "</emailProvider></clientConfig>";
}

const QByteArray ImapSsl = "<hostname>imap.exemple.test</hostname><port>993</port><socketType>SSL</socketType>"
                           "<username>%EMAILADDRESS%</username>";

}

// What each source of the network makes of the answers it gets: the domain's autoconfiguration
// document, its service records, its mail exchangers, and the usual names it tries.
class TestSourcesReglages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void documentAutoconfig_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QStringList>("offres");
        const QString imap = QStringLiteral("IMAP imap.exemple.test 993 SSL Jean.Dupont@Exemple.test");
        QTest::newRow("imap et pop3")
            << document(serveur("imap", ImapSsl)
                        + serveur("pop3", "<hostname>POP.exemple.test</hostname><port>110</port>"
                                          "<socketType>STARTTLS</socketType><username>%EMAILLOCALPART%</username>"))
            << QStringList{imap, "POP3 pop.exemple.test 110 STARTTLS Jean.Dupont"};
        QTest::newRow("modele autour des marques")
            << document(serveur("imap", "<hostname>imap.exemple.test</hostname><port>993</port><socketType>SSL"
                                        "</socketType><username>boite-%EMAILLOCALPART%-1</username>"))
            << QStringList{"IMAP imap.exemple.test 993 SSL boite-Jean.Dupont-1"};
        QTest::newRow("blancs autour des textes")
            << document(serveur("imap", "<hostname> imap.exemple.test </hostname><port> 993 </port>"
                                        "<socketType>SSL</socketType><username>%EMAILADDRESS%</username>"))
            << QStringList{imap};
        QTest::newRow("en clair ignore")
            << document(serveur("imap", QByteArray(ImapSsl).replace(">SSL<", ">plain<")) + serveur("pop3", ImapSsl))
            << QStringList{"POP3 imap.exemple.test 993 SSL Jean.Dupont@Exemple.test"};
        QTest::newRow("autres types ignores") << document(serveur("exchange", ImapSsl) + serveur("smtp", ImapSsl))
                                              << QStringList();
        QTest::newRow("autre marque") << document(serveur("imap", QByteArray(ImapSsl).replace("%EMAILADDRESS%",
                                                                                             "%EMAILDOMAIN%")))
                                      << QStringList();
        QTest::newRow("port hors limites") << document(serveur("imap", QByteArray(ImapSsl).replace(">993<", ">70000<")))
                                           << QStringList();
        QTest::newRow("port nul") << document(serveur("imap", QByteArray(ImapSsl).replace(">993<", ">0<")))
                                  << QStringList();
        QTest::newRow("port 65536") << document(serveur("imap", QByteArray(ImapSsl).replace(">993<", ">65536<")))
                                    << QStringList();
        QTest::newRow("port 65535") << document(serveur("imap", QByteArray(ImapSsl).replace(">993<", ">65535<")))
                                    << QStringList{"IMAP imap.exemple.test 65535 SSL Jean.Dupont@Exemple.test"};
        QTest::newRow("port absent") << document(serveur("imap", QByteArray(ImapSsl).replace("<port>993</port>", "")))
                                     << QStringList();
        QTest::newRow("nom d'hote incorrect")
            << document(serveur("imap", QByteArray(ImapSsl).replace("imap.exemple.test", "imap exemple")))
            << QStringList();
        // A user name or server that would bring line breaks, terminal escapes or reordering into
        // what shows it (XML itself forbids most C0 characters).
        const auto utilisateur = [](const QByteArray &texte) {
            return document(serveur("imap", QByteArray(ImapSsl).replace("%EMAILADDRESS%", texte)));
        };
        QTest::newRow("utilisateur avec saut de ligne") << utilisateur("%EMAILADDRESS%&#10;serveur=ailleurs.test")
                                                        << QStringList();
        QTest::newRow("utilisateur avec retour chariot") << utilisateur("jean&#13;x") << QStringList();
        QTest::newRow("utilisateur avec tabulation") << utilisateur("jean&#9;x") << QStringList();
        QTest::newRow("utilisateur avec DEL") << utilisateur("jean&#x7F;x") << QStringList();
        QTest::newRow("utilisateur avec CSI") << utilisateur("jean&#x9B;2J") << QStringList();
        QTest::newRow("utilisateur avec separateur de ligne") << utilisateur("jean&#x2028;x") << QStringList();
        QTest::newRow("utilisateur avec inversion") << utilisateur("jean&#x202E;x") << QStringList();
        QTest::newRow("serveur avec saut de ligne")
            << document(serveur("imap", QByteArray(ImapSsl).replace("imap.exemple.test", "imap.exemple.test&#10;x")))
            << QStringList();
        QTest::newRow("voisins des plages") << utilisateur("jean&#xA0;x&#x2027;") << QStringList{
            QString::fromUtf8("IMAP imap.exemple.test 993 SSL jean\u00A0x\u2027")};
        QTest::newRow("serveur hors de sa place")
            << "<clientConfig><incomingServer type=\"imap\">" + ImapSsl + "</incomingServer></clientConfig>"
            << QStringList();
        QTest::newRow("mal forme") << document(serveur("imap", ImapSsl)).replace("</clientConfig>", "")
                                   << QStringList();
        QTest::newRow("pas du xml") << QByteArray("{\"imap\": \"imap.exemple.test\"}") << QStringList();
        const QByteArray remplissage = "<!-- " + QByteArray(64 * 1024, 'x') + " -->";
        QTest::newRow("trop grand") << document(serveur("imap", ImapSsl) + remplissage) << QStringList();
        const QByteArray juste = document(serveur("imap", ImapSsl));
        QTest::newRow("juste a la limite")
            << document(serveur("imap", ImapSsl) + "<!-- "
                        + QByteArray(DocumentAutoconfig::TailleMaximale - juste.size() - 9, 'x') + " -->")
            << QStringList{imap};
    }

    void documentAutoconfig()
    {
        QFETCH(QByteArray, document);
        QFETCH(QStringList, offres);
        const QList<ReglageTrouve> lues = DocumentAutoconfig::lire(
            document, adresse(QStringLiteral("Jean.Dupont@Exemple.test")), QStringLiteral("o"));
        QCOMPARE(lignes(lues), offres);
        for (const ReglageTrouve &offre : lues)
            QCOMPARE(offre.origine, QStringLiteral("o"));
    }

    // Both addresses over HTTPS, in order, the address in the query as a form field.
    void adressesAutoconfig()
    {
        const QList<QUrl> adresses = SourceAutoconfig::adresses(adresse(QStringLiteral("jean+tri&x@exemple.test")));
        QCOMPARE(adresses.size(), 2);
        QCOMPARE(adresses.at(0).toString(QUrl::FullyEncoded),
                 QStringLiteral("https://autoconfig.exemple.test/mail/config-v1.1.xml?"
                                "emailaddress=jean%2Btri%26x%40exemple.test"));
        QCOMPARE(adresses.at(1).toString(QUrl::FullyEncoded),
                 QStringLiteral("https://exemple.test/.well-known/autoconfig/mail/config-v1.1.xml?"
                                "emailaddress=jean%2Btri%26x%40exemple.test"));
    }

    // One service's records, in the order given: the target "." withdraws the service, a target
    // outside the domain must be confirmed.
    void enregistrementsSrv_data()
    {
        QTest::addColumn<QString>("service");
        QTest::addColumn<QStringList>("cibles"); // "cible:port"
        QTest::addColumn<QStringList>("offres");
        const QString adresse = QStringLiteral(" jean@exemple.test");
        QTest::newRow("imaps") << "_imaps._tcp.exemple.test"
                               << QStringList{"imap.exemple.test.:993", "exemple.test:9993"}
                               << QStringList{"IMAP imap.exemple.test 993 SSL" + adresse,
                                              "IMAP exemple.test 9993 SSL" + adresse};
        QTest::newRow("imap") << "_imap._tcp.exemple.test" << QStringList{"IMAP.Exemple.test:143"}
                              << QStringList{"IMAP imap.exemple.test 143 STARTTLS" + adresse};
        QTest::newRow("pop3s") << "_pop3s._tcp.exemple.test" << QStringList{"pop.exemple.test:995"}
                               << QStringList{"POP3 pop.exemple.test 995 SSL" + adresse};
        QTest::newRow("pop3") << "_pop3._tcp.exemple.test" << QStringList{"pop.exemple.test:110"}
                              << QStringList{"POP3 pop.exemple.test 110 STARTTLS" + adresse};
        QTest::newRow("point") << "_imaps._tcp.exemple.test" << QStringList{".:0"} << QStringList();
        QTest::newRow("point parmi d'autres")
            << "_imaps._tcp.exemple.test" << QStringList{"imap.exemple.test:993", ".:0", "exemple.test:9993"}
            << QStringList();
        QTest::newRow("point vide") << "_imaps._tcp.exemple.test" << QStringList{":0"} << QStringList();
        QTest::newRow("hors du domaine")
            << "_imaps._tcp.exemple.test" << QStringList{"imap.ailleurs.test:993", "imap.fauxexemple.test:993"}
            << QStringList{"IMAP imap.ailleurs.test 993 SSL" + adresse + " !",
                           "IMAP imap.fauxexemple.test 993 SSL" + adresse + " !"};
        QTest::newRow("port nul ou nom incorrect")
            << "_imaps._tcp.exemple.test" << QStringList{"imap.exemple.test:0", "imap exemple.test:993"}
            << QStringList();
        QTest::newRow("service inconnu") << "_submission._tcp.exemple.test" << QStringList{"smtp.exemple.test:587"}
                                         << QStringList();
    }

    void enregistrementsSrv()
    {
        QFETCH(QString, service);
        QFETCH(QStringList, cibles);
        QFETCH(QStringList, offres);
        QList<SourceEnregistrementsSrv::Cible> enregistrements;
        for (const QString &cible : cibles)
            enregistrements.append({cible.section(QLatin1Char(':'), 0, 0),
                                    quint16(cible.section(QLatin1Char(':'), 1).toUInt())});
        QCOMPARE(lignes(SourceEnregistrementsSrv::offres(service, enregistrements,
                                                         adresse(QStringLiteral("jean@exemple.test")))),
                 offres);
    }

    // A mail exchanger belongs to a provider when its name is one of the provider's suffixes or
    // ends with one after a dot. Sister providers may share exchangers: the most precise suffix
    // decides, whatever the order of the entries, and one that two providers share decides
    // nothing, so that an address never goes to a sister's servers.
    void hebergeur_data()
    {
        QTest::addColumn<QString>("hote");
        QTest::addColumn<QString>("fournisseur"); // empty when none
        QTest::newRow("sous le suffixe") << "aspmx.l.hebergeur.test" << "hebergeur";
        QTest::newRow("le suffixe lui-meme") << "hebergeur.test" << "hebergeur";
        QTest::newRow("point final et majuscules") << "MX1.Hebergeur.Test." << "hebergeur";
        QTest::newRow("second suffixe") << "mx.autre-hebergeur.test" << "hebergeur";
        QTest::newRow("suffixe sans point") << "fauxhebergeur.test" << "";
        QTest::newRow("suffixe au milieu") << "hebergeur.test.ailleurs.test" << "";
        QTest::newRow("inconnu") << "mx.exemple.test" << "";
        QTest::newRow("soeur sous un suffixe plus precis") << "mx1.soeur.hebergeur.test" << "soeur";
        QTest::newRow("soeur par son suffixe meme") << "Soeur.Hebergeur.test" << "soeur";
        QTest::newRow("voisin de la soeur") << "mx.frere.hebergeur.test" << "hebergeur";
        QTest::newRow("suffixe partage par deux") << "mx.jumelles.test" << "";
    }

    void hebergeur()
    {
        QFETCH(QString, hote);
        QFETCH(QString, fournisseur);
        Fournisseur sansMx{QStringLiteral("sans-mx"), QStringLiteral("Sans MX"), {}, {QStringLiteral("sans.test")},
                           {}, false, ServeurFournisseur{}, std::nullopt, std::nullopt};
        const auto entree = [&sansMx](const QString &id, const QStringList &mx) {
            Fournisseur autre = sansMx;
            autre.id = id;
            autre.nom = QStringLiteral("Hébergeur");
            autre.mx = mx;
            return autre;
        };
        // The general suffix before the precise one, as a user's file may put them.
        const Fournisseurs fournisseurs({sansMx,
                                         entree(QStringLiteral("hebergeur"),
                                                {QStringLiteral("hebergeur.test"), QStringLiteral("autre-hebergeur.test")}),
                                         entree(QStringLiteral("jumelle-a"), {QStringLiteral("jumelles.test")}),
                                         entree(QStringLiteral("soeur"), {QStringLiteral("soeur.hebergeur.test")}),
                                         entree(QStringLiteral("jumelle-b"), {QStringLiteral("jumelles.test")})});
        const auto trouve = SourceServeurMessagerie::hebergeur(fournisseurs, hote);
        QCOMPARE(trouve ? trouve->id : QString(), fournisseur);
        if (trouve)
            QCOMPARE(SourceServeurMessagerie::origine(*trouve), QStringLiteral("messagerie hébergée par Hébergeur"));
    }

    // A probe keeps a server only on the protocol's greeting of a server ready to serve.
    void accueilSonde_data()
    {
        QTest::addColumn<Protocole>("protocole");
        QTest::addColumn<QByteArray>("ligne");
        QTest::addColumn<bool>("garde");
        QTest::newRow("imap pret") << Protocole::Imap << QByteArray("* OK [CAPABILITY IMAP4rev1] pret") << true;
        QTest::newRow("imap au revoir") << Protocole::Imap << QByteArray("* BYE trop de connexions") << false;
        QTest::newRow("imap deja authentifie") << Protocole::Imap << QByteArray("* PREAUTH bonjour") << false;
        QTest::newRow("imap accueil de pop3") << Protocole::Imap << QByteArray("+OK pret") << false;
        QTest::newRow("pop3 pret") << Protocole::Pop3 << QByteArray("+OK pret") << true;
        QTest::newRow("pop3 refus") << Protocole::Pop3 << QByteArray("-ERR occupe") << false;
        QTest::newRow("pop3 accueil d'imap") << Protocole::Pop3 << QByteArray("* OK pret") << false;
    }

    void accueilSonde()
    {
        QFETCH(Protocole, protocole);
        QFETCH(QByteArray, ligne);
        QFETCH(bool, garde);
        QCOMPARE(SourceNomsHabituels::accueil(protocole, ligne), garde);
    }

    // The usual names, on the ports of TLS from the first byte only.
    void nomsHabituels()
    {
        const QString utilisateur = QStringLiteral(" jean@exemple.test");
        QCOMPARE(lignes(SourceNomsHabituels::candidats(adresse(QStringLiteral("jean@exemple.test")))),
                 (QStringList{"IMAP imap.exemple.test 993 SSL" + utilisateur,
                              "POP3 pop.exemple.test 995 SSL" + utilisateur,
                              "POP3 pop3.exemple.test 995 SSL" + utilisateur,
                              "IMAP mail.exemple.test 993 SSL" + utilisateur,
                              "POP3 mail.exemple.test 995 SSL" + utilisateur}));
    }
};

QTEST_GUILESS_MAIN(TestSourcesReglages)
#include "tst_sourcesreglages.moc"
