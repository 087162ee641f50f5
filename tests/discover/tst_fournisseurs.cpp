#include "auth/IdentifiantsApplication.h"
#include "discover/Fournisseurs.h"
#include "discover/NomHote.h"
#include "discover/SourceServeurMessagerie.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString FichierLivre = QStringLiteral(VIGIPOST_DOSSIER_PROGRAMME "/fournisseurs.json");
const QString Fixtures = QStringLiteral(VIGIPOST_FIXTURES "/fournisseurs/");

QList<Fournisseur> fournisseursLivres()
{
    QFile fichier(FichierLivre);
    if (!fichier.open(QIODevice::ReadOnly))
        return {};
    QString erreur;
    return Fournisseurs::lire(fichier.readAll(), erreur).value_or(QList<Fournisseur>());
}

QString ignore(const QString &chemin, const QString &raison)
{
    return QStringLiteral("vigipost : le fichier des fournisseurs <") + chemin + QStringLiteral("> est ignoré (") + raison
           + QStringLiteral(").");
}

// One entry of a file with a server whose keys are replaced by `serveur`, and other keys added.
QByteArray fichierAvec(const QByteArray &serveur, const QByteArray &autres = QByteArray())
{
    return R"({"fournisseurs": [{"id": "un", "nom": "Un", "domaines": ["un.exemple"], )" + autres
           + R"("imap": {)" + serveur + "}}]}";
}

// An "oauth2" object whose keys are replaced by `cles`.
QByteArray avecOAuth2(const QByteArray &cles)
{
    return R"("oauth2": {)" + cles + "}, ";
}

const QByteArray OAuth2Local =
    "\"authorization_endpoint\": \"http://127.0.0.1:8080/autoriser\", \"token_endpoint\": \"http://[::1]:8080/jeton\", "
    "\"client_id\": \"mon-id\", \"source\": \"https://un.exemple/aide\", \"scopes\": {\"imap\": [\"a\", \"b\"], \"pop3\": [\"c\"]}";

const QByteArray ServeurCorrect = R"("serveur": "imap.un.exemple", "port": 993, "securite": "SSL", "utilisateur": "%EMAILADDRESS%")";

}

// The known providers: the file shipped with the program, and how a user's own file of the same
// form corrects and extends it.
class TestFournisseurs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every shipped entry is well formed and says where its settings come from.
    void fichierLivreBienForme()
    {
        QFile fichier(FichierLivre);
        QVERIFY(fichier.open(QIODevice::ReadOnly));
        QString erreur;
        const auto fournisseurs = Fournisseurs::lire(fichier.readAll(), erreur);
        QVERIFY2(fournisseurs, qPrintable(erreur));
        QVERIFY(!fournisseurs->isEmpty());
        QSet<QString> domaines;
        for (const Fournisseur &fournisseur : *fournisseurs) {
            const QByteArray id = fournisseur.id.toUtf8();
            QVERIFY2(fournisseur.source.startsWith(QLatin1String("https://")), id);
            QVERIFY2(fournisseur.imap || fournisseur.pop3, id);
            QVERIFY2(!fournisseur.domaines.isEmpty(), id);
            for (const QString &domaine : fournisseur.domaines) {
                QVERIFY2(!domaines.contains(domaine), qPrintable(domaine + QStringLiteral(" dans deux entrées")));
                domaines.insert(domaine);
            }
            for (const auto &serveur : {fournisseur.imap, fournisseur.pop3}) {
                if (!serveur)
                    continue;
                QVERIFY2(nomHotePlausible(serveur->serveur), id);
                QVERIFY2(serveur->port >= 1, id);
                QVERIFY2(serveur->securite != ConnexionCompte::Securite::Aucune, id);
                QVERIFY2(serveur->utilisateur == QLatin1String("%EMAILADDRESS%")
                             || serveur->utilisateur == QLatin1String("%EMAILLOCALPART%"),
                         id);
            }
            // No exchanger suffix equals or lies under another provider's: sisters are kept apart.
            for (const Fournisseur &autre : *fournisseurs) {
                for (const QString &suffixe : fournisseur.mx) {
                    for (const QString &autreSuffixe : autre.mx) {
                        QVERIFY2(autre.id == fournisseur.id
                                     || (suffixe != autreSuffixe && !suffixe.endsWith(QLatin1Char('.') + autreSuffixe)),
                                 qPrintable(fournisseur.id + QStringLiteral(" et ") + autre.id));
                    }
                }
            }
        }
    }

    // The French access providers and the large mailbox providers are there, each domain with
    // its provider.
    void fournisseursPresents_data()
    {
        QTest::addColumn<QString>("domaine");
        QTest::addColumn<QString>("id");
        QTest::addColumn<bool>("oauth2Seulement");
        QTest::newRow("Orange") << "orange.fr" << "orange" << false;
        QTest::newRow("Wanadoo") << "wanadoo.fr" << "orange" << false;
        QTest::newRow("Free") << "free.fr" << "free" << false;
        QTest::newRow("SFR") << "sfr.fr" << "sfr" << false;
        QTest::newRow("Neuf") << "neuf.fr" << "sfr" << false;
        QTest::newRow("Club-Internet") << "club-internet.fr" << "sfr" << false;
        QTest::newRow("La Poste") << "laposte.net" << "laposte" << false;
        QTest::newRow("Bouygues Telecom") << "bbox.fr" << "bouygues" << false;
        QTest::newRow("Gmail") << "gmail.com" << "gmail" << false;
        QTest::newRow("Outlook.com") << "outlook.com" << "outlook" << true;
        QTest::newRow("Hotmail") << "hotmail.fr" << "outlook" << true;
        QTest::newRow("Live") << "live.fr" << "outlook" << true;
        QTest::newRow("Yahoo") << "yahoo.fr" << "yahoo" << false;
        QTest::newRow("AOL") << "aol.com" << "aol" << false;
        QTest::newRow("AOL France") << "aol.fr" << "aol" << false;
        QTest::newRow("iCloud") << "icloud.com" << "icloud" << false;
        QTest::newRow("GMX") << "gmx.net" << "gmx-de" << false;
    }

    void fournisseursPresents()
    {
        QFETCH(QString, domaine);
        QFETCH(QString, id);
        QFETCH(bool, oauth2Seulement);
        const auto fournisseur = Fournisseurs(fournisseursLivres()).pourDomaine(domaine);
        QVERIFY(fournisseur);
        QCOMPARE(fournisseur->id, id);
        QCOMPARE(fournisseur->oauth2Seulement, oauth2Seulement);
    }

    // Sister providers share exchangers: one that sisters share sends an address to none of them.
    void echangeursDesSoeurs_data()
    {
        QTest::addColumn<QString>("hote");
        QTest::addColumn<QString>("id"); // empty when none
        QTest::newRow("Gmail") << "gmail-smtp-in.l.google.com" << "gmail";
        QTest::newRow("Outlook.com") << "hotmail-com.olc.protection.outlook.com" << "outlook";
        QTest::newRow("iCloud") << "mx01.mail.icloud.com" << "icloud";
        QTest::newRow("AOL chez Yahoo") << "mx-aol.mail.gm0.yahoodns.net" << "";
        QTest::newRow("Yahoo") << "mta5.am0.yahoodns.net" << "";
        QTest::newRow("GMX de tous pays") << "mx00.gmx.net" << "";
    }

    void echangeursDesSoeurs()
    {
        QFETCH(QString, hote);
        QFETCH(QString, id);
        const auto hebergeur = SourceServeurMessagerie::hebergeur(Fournisseurs(fournisseursLivres()), hote);
        QCOMPARE(hebergeur ? hebergeur->id : QString(), id);
    }

    // The form that a file must keep; one fault anywhere and the file counts for nothing.
    void formeDuFichier_data()
    {
        QTest::addColumn<QByteArray>("texte");
        QTest::addColumn<QString>("erreur"); // empty when the file is read
        QTest::newRow("correct") << fichierAvec(ServeurCorrect) << QString();
        QTest::newRow("cles inconnues") << fichierAvec(ServeurCorrect + R"(, "autre": [1])", R"("futur": {"a": 1}, )")
                                        << QString();
        QTest::newRow("starttls et motif") << fichierAvec(R"("serveur": "imap.un.exemple", "port": 143, "securite": "STARTTLS", "utilisateur": "u-%EMAILLOCALPART%")")
                                           << QString();
        QTest::newRow("pas du JSON") << QByteArray(R"({"fournisseurs": [)") << "JSON incorrect";
        QTest::newRow("pas un objet") << QByteArray("[]") << "il faut un objet";
        QTest::newRow("sans liste") << QByteArray(R"({"fournisseurs": {}})") << "il faut un objet";
        QTest::newRow("entree pas un objet") << QByteArray(R"({"fournisseurs": [3]})") << "entrée 1 : doit être un objet";
        QTest::newRow("sans id") << QByteArray(R"({"fournisseurs": [{"nom": "Un"}]})") << "entrée 1 : « id »";
        QTest::newRow("sans domaines") << QByteArray(R"({"fournisseurs": [{"id": "un", "nom": "Un", "imap": {}}]})")
                                       << "« domaines »";
        QTest::newRow("domaine invalide") << QByteArray(R"({"fournisseurs": [{"id": "un", "nom": "Un", "domaines": ["un exemple"]}]})")
                                          << "« domaines »";
        QTest::newRow("mx invalide") << fichierAvec(ServeurCorrect, R"("mx": "mx.un.exemple", )") << "« mx »";
        QTest::newRow("hotes autorises en texte")
            << fichierAvec(ServeurCorrect, R"("hotes_autorises": "imap.un.exemple", )") << "« hotes_autorises »";
        QTest::newRow("hote autorise invalide")
            << fichierAvec(ServeurCorrect, R"("hotes_autorises": ["imap.un.exemple", "*.un.exemple"], )")
            << "« hotes_autorises »";
        QTest::newRow("oauth2 en texte") << fichierAvec(ServeurCorrect, R"("oauth2_seulement": "oui", )")
                                         << "« oauth2_seulement »";
        QTest::newRow("sans serveur") << QByteArray(R"({"fournisseurs": [{"id": "un", "nom": "Un", "domaines": ["un.exemple"]}]})")
                                      << "il faut un serveur";
        QTest::newRow("port 0") << fichierAvec(R"("serveur": "imap.un.exemple", "port": 0, "securite": "SSL", "utilisateur": "%EMAILADDRESS%")")
                                << "le port";
        QTest::newRow("port 65536") << fichierAvec(R"("serveur": "imap.un.exemple", "port": 65536, "securite": "SSL", "utilisateur": "%EMAILADDRESS%")")
                                    << "le port";
        QTest::newRow("port en texte") << fichierAvec(R"("serveur": "imap.un.exemple", "port": "993", "securite": "SSL", "utilisateur": "%EMAILADDRESS%")")
                                       << "le port";
        QTest::newRow("port decimal") << fichierAvec(R"("serveur": "imap.un.exemple", "port": 993.5, "securite": "SSL", "utilisateur": "%EMAILADDRESS%")")
                                      << "le port";
        QTest::newRow("en clair") << fichierAvec(R"("serveur": "imap.un.exemple", "port": 143, "securite": "AUCUNE", "utilisateur": "%EMAILADDRESS%")")
                                  << "la sécurité";
        QTest::newRow("hote invalide") << fichierAvec(R"("serveur": "imap_un", "port": 993, "securite": "SSL", "utilisateur": "%EMAILADDRESS%")")
                                       << "n'est pas un nom d'hôte";
        QTest::newRow("motif inconnu") << fichierAvec(R"("serveur": "imap.un.exemple", "port": 993, "securite": "SSL", "utilisateur": "%EMAILDOMAIN%")")
                                       << "l'utilisateur";
        QTest::newRow("id en double")
            << QByteArray(R"({"fournisseurs": [{"id": "un", "nom": "Un", "domaines": ["un.exemple"], "pop3": {)" + ServeurCorrect
                          + R"(}}, {"id": "un", "nom": "Deux", "domaines": ["deux.exemple"], "pop3": {)" + ServeurCorrect + "}}]}")
            << "déjà pris";
    }

    void formeDuFichier()
    {
        QFETCH(QByteArray, texte);
        QFETCH(QString, erreur);
        QString raison;
        const auto fournisseurs = Fournisseurs::lire(texte, raison);
        if (erreur.isEmpty()) {
            QVERIFY2(fournisseurs, qPrintable(raison));
            QCOMPARE(fournisseurs->size(), 1);
            QCOMPARE(fournisseurs->first().domaines, QStringList{QStringLiteral("un.exemple")});
            QVERIFY(fournisseurs->first().imap);
        } else {
            QVERIFY(!fournisseurs);
            QVERIFY2(raison.contains(erreur), qPrintable(raison));
        }
    }

    // Outlook.com and Microsoft 365, then Google, say how to sign in by authorization, over HTTPS
    // only, with the scopes their help names; the client ids come from the build.
    void autorisationsLivrees()
    {
        const Fournisseurs fournisseurs(fournisseursLivres());
        const auto outlook = fournisseurs.pourDomaine(QStringLiteral("hotmail.fr"));
        const auto gmail = fournisseurs.pourDomaine(QStringLiteral("gmail.com"));
        QVERIFY(outlook && outlook->oauth2 && gmail && gmail->oauth2);
        for (const ParametresOAuth2 &oauth2 : {*outlook->oauth2, *gmail->oauth2}) {
            QVERIFY(oauth2.source.startsWith(QLatin1String("https://")));
            for (const QUrl &adresse : {oauth2.autorisation, oauth2.jeton})
                QCOMPARE(adresse.scheme(), QStringLiteral("https"));
        }
        QCOMPARE(outlook->oauth2->appareil.scheme(), QStringLiteral("https"));
        QCOMPARE(outlook->oauth2->porteesImap,
                 (QStringList{"https://outlook.office.com/IMAP.AccessAsUser.All", "offline_access"}));
        QCOMPARE(outlook->oauth2->porteesPop3,
                 (QStringList{"https://outlook.office.com/POP.AccessAsUser.All", "offline_access"}));
        QCOMPARE(outlook->oauth2->identifiantClient, identifiantApplication(QStringLiteral("outlook")));
        // Google offers no device grant for mail: the code grant in the browser serves.
        QVERIFY(gmail->oauth2->appareil.isEmpty());
        QCOMPARE(gmail->oauth2->porteesImap, QStringList{"https://mail.google.com/"});
        QCOMPARE(gmail->oauth2->porteesPop3, QStringList{"https://mail.google.com/"});
        QCOMPARE(gmail->oauth2->identifiantClient, identifiantApplication(QStringLiteral("gmail")));
        // The entries without it sign in with a password only.
        QVERIFY(!fournisseurs.pourDomaine(QStringLiteral("orange.fr"))->oauth2);
    }

    // The "oauth2" object: its form breaks the file like any other key; an endpoint in clear
    // off this machine only drops the object, with a message, and the entry stays.
    void formeOAuth2_data()
    {
        QTest::addColumn<QByteArray>("objet");
        QTest::addColumn<QString>("erreur"); // empty when the file is read
        QTest::addColumn<bool>("garde");     // the entry keeps its oauth2 object
        QTest::newRow("local") << avecOAuth2(OAuth2Local) << QString() << true;
        QTest::newRow("https sans appareil ni client")
            << avecOAuth2("\"authorization_endpoint\": \"https://a.exemple/a\", \"token_endpoint\": \"https://a.exemple/t\", \"scopes\": {\"imap\": [\"x\"]}")
            << QString() << true;
        QTest::newRow("http ailleurs")
            << avecOAuth2("\"authorization_endpoint\": \"https://a.exemple/a\", \"token_endpoint\": \"http://a.exemple/t\", \"scopes\": {}")
            << QString() << false;
        QTest::newRow("http par un nom local")
            << avecOAuth2("\"authorization_endpoint\": \"https://a.exemple/a\", \"token_endpoint\": \"https://a.exemple/t\", \"device_authorization_endpoint\": \"http://localhost/d\", \"scopes\": {}")
            << QString() << false;
        QTest::newRow("pas un objet") << QByteArray(R"("oauth2": true, )") << "« oauth2 » doit être un objet" << false;
        QTest::newRow("sans jeton")
            << avecOAuth2("\"authorization_endpoint\": \"https://a.exemple/a\", \"scopes\": {}") << "« token_endpoint »" << false;
        QTest::newRow("autre schema")
            << avecOAuth2("\"authorization_endpoint\": \"ftp://a.exemple/a\", \"token_endpoint\": \"https://a.exemple/t\", \"scopes\": {}")
            << "« authorization_endpoint »" << false;
        QTest::newRow("sans portees")
            << avecOAuth2("\"authorization_endpoint\": \"https://a.exemple/a\", \"token_endpoint\": \"https://a.exemple/t\"")
            << "« scopes »" << false;
        QTest::newRow("portee avec blanc")
            << avecOAuth2("\"authorization_endpoint\": \"https://a.exemple/a\", \"token_endpoint\": \"https://a.exemple/t\", \"scopes\": {\"pop3\": [\"a b\"]}")
            << "« scopes.pop3 »" << false;
        QTest::newRow("client en nombre")
            << avecOAuth2("\"authorization_endpoint\": \"https://a.exemple/a\", \"token_endpoint\": \"https://a.exemple/t\", \"client_id\": 3, \"scopes\": {}")
            << "« client_id »" << false;
    }

    void formeOAuth2()
    {
        QFETCH(QByteArray, objet);
        QFETCH(QString, erreur);
        QFETCH(bool, garde);
        if (erreur.isEmpty() && !garde)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^vigipost : fournisseurs, entrée « un » : la connexion "
                                                                   "par autorisation est ignorée \\(l'adresse <http://")));
        else
            QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QString raison;
        const auto fournisseurs = Fournisseurs::lire(fichierAvec(ServeurCorrect, objet), raison);
        if (!erreur.isEmpty()) {
            QVERIFY(!fournisseurs);
            QVERIFY2(raison.contains(erreur), qPrintable(raison));
            return;
        }
        QVERIFY2(fournisseurs, qPrintable(raison));
        QVERIFY(fournisseurs->first().imap);
        QCOMPARE(bool(fournisseurs->first().oauth2), garde);
    }

    // The servers that may receive a provider's tokens: its own IMAP and POP3 servers, or the
    // entry's list, which replaces them; each named whole, letter case and a final dot aside.
    void hotesAutorises_data()
    {
        QTest::addColumn<QByteArray>("autres");
        QTest::addColumn<QString>("hote");
        QTest::addColumn<bool>("autorise");
        const QByteArray pop3 =
            R"("pop3": {"serveur": "pop.un.exemple", "port": 995, "securite": "SSL", "utilisateur": "%EMAILADDRESS%"}, )";
        const QByteArray liste = R"("hotes_autorises": ["mail.un.exemple", "127.0.0.1"], )";
        QTest::newRow("serveur imap") << QByteArray() << "imap.un.exemple" << true;
        QTest::newRow("serveur pop3") << pop3 << "pop.un.exemple" << true;
        QTest::newRow("en majuscules") << QByteArray() << "IMAP.Un.Exemple" << true;
        QTest::newRow("point final") << QByteArray() << "imap.un.exemple." << true;
        QTest::newRow("blancs autour") << QByteArray() << " imap.un.exemple " << true;
        QTest::newRow("vide") << QByteArray() << "" << false;
        QTest::newRow("point seul") << QByteArray() << "." << false;
        QTest::newRow("sous-domaine") << QByteArray() << "x.imap.un.exemple" << false;
        QTest::newRow("prolonge") << QByteArray() << "imap.un.exemple.fr" << false;
        QTest::newRow("voisin") << QByteArray() << "pop.un.exemple" << false;
        QTest::newRow("sosie") << QByteArray() << "imap.un-exemple" << false;
        QTest::newRow("deux points finals") << QByteArray() << "imap.un.exemple.." << false;
        QTest::newRow("dans la liste") << liste << "MAIL.un.exemple." << true;
        QTest::newRow("adresse de la liste") << liste << "127.0.0.1" << true;
        QTest::newRow("imap hors de la liste") << liste << "imap.un.exemple" << false;
        QTest::newRow("liste vide") << QByteArray(R"("hotes_autorises": [], )") << "imap.un.exemple" << true;
    }

    void hotesAutorises()
    {
        QFETCH(QByteArray, autres);
        QFETCH(QString, hote);
        QFETCH(bool, autorise);
        QString raison;
        const auto fournisseurs = Fournisseurs::lire(fichierAvec(ServeurCorrect, autres + avecOAuth2(OAuth2Local)), raison);
        QVERIFY2(fournisseurs, qPrintable(raison));
        const ParametresOAuth2 oauth2 = *fournisseurs->first().oauth2;
        QCOMPARE(oauth2.fournisseur, QStringLiteral("Un"));
        QCOMPARE(oauth2.hoteAutorise(hote), autorise);
    }

    // A local authorization server, as a test or an organisation declares it, read whole.
    void autorisationLocale()
    {
        QString raison;
        const auto fournisseurs = Fournisseurs::lire(fichierAvec(ServeurCorrect, avecOAuth2(OAuth2Local)), raison);
        QVERIFY2(fournisseurs, qPrintable(raison));
        const ParametresOAuth2 oauth2 = *fournisseurs->first().oauth2;
        QCOMPARE(oauth2.autorisation, QUrl(QStringLiteral("http://127.0.0.1:8080/autoriser")));
        QCOMPARE(oauth2.jeton, QUrl(QStringLiteral("http://[::1]:8080/jeton")));
        QVERIFY(oauth2.appareil.isEmpty());
        QCOMPARE(oauth2.identifiantClient, QStringLiteral("mon-id"));
        QCOMPARE(oauth2.porteesImap, (QStringList{"a", "b"}));
        QCOMPARE(oauth2.porteesPop3, QStringList{"c"});
        QCOMPARE(oauth2.source, QStringLiteral("https://un.exemple/aide"));
    }

    // The user's file gives the client id this installation lacks, for a shipped provider.
    void identifiantDansLeFichierDeLUtilisateur()
    {
        QTemporaryDir dossier;
        QFile fichier(dossier.filePath(QStringLiteral("fournisseurs.json")));
        QVERIFY(fichier.open(QIODevice::WriteOnly));
        fichier.write(R"({"fournisseurs": [{"id": "outlook", "nom": "Outlook.com", "domaines": ["outlook.fr"], "imap": {)"
                      + ServeurCorrect + "}, " + avecOAuth2(OAuth2Local).chopped(2) + "}]}");
        fichier.close();
        const Fournisseurs fournisseurs = Fournisseurs::charger(FichierLivre, fichier.fileName());
        QCOMPARE(fournisseurs.pourDomaine(QStringLiteral("outlook.fr"))->oauth2->identifiantClient, QStringLiteral("mon-id"));
        QCOMPARE(texteSansIdentifiantApplication(QStringLiteral("Outlook.com")),
                 QStringLiteral("Cette installation de Vigipost n'a pas d'identifiant d'application pour Outlook.com : "
                                "consultez l'aide."));
    }

    // The user's entries replace the shipped ones of the same id, add new ones and come first
    // for a domain that both serve; the shipped ones are kept otherwise.
    void fichierDeLUtilisateur()
    {
        const Fournisseurs fournisseurs = Fournisseurs::charger(Fixtures + "livre.json", Fixtures + "utilisateur.json");
        QStringList ids;
        for (const Fournisseur &fournisseur : fournisseurs.liste())
            ids.append(fournisseur.id);
        QCOMPARE(ids, (QStringList{"beta", "gamma", "alpha", "delta"}));
        const auto beta = fournisseurs.pourDomaine(QStringLiteral("beta.exemple"));
        QVERIFY(beta);
        QCOMPARE(beta->nom, QStringLiteral("Beta (corrigé)"));
        QVERIFY(!beta->pop3);
        QCOMPARE(beta->imap->serveur, QStringLiteral("imap.beta.exemple"));
        QCOMPARE(beta->imap->utilisateur, QStringLiteral("compte-%EMAILLOCALPART%"));
        QCOMPARE(fournisseurs.pourDomaine(QStringLiteral("alpha-ancien.exemple"))->id, QStringLiteral("gamma"));
        QCOMPARE(fournisseurs.pourDomaine(QStringLiteral("alpha.exemple"))->id, QStringLiteral("alpha"));
        QVERIFY(!fournisseurs.pourDomaine(QStringLiteral("inconnu.exemple")));
    }

    // A user's file with one fault is ignored whole, and said so; a missing one is no fault.
    void fichierDeLUtilisateurIgnore()
    {
        const QString casse = Fixtures + "casse.json";
        QTest::ignoreMessage(QtWarningMsg,
                             qPrintable(ignore(casse, "entrée « epsilon », « imap » : le port doit être un nombre entier de 1 à 65535")));
        const Fournisseurs fournisseurs = Fournisseurs::charger(Fixtures + "livre.json", casse);
        QCOMPARE(fournisseurs.liste().size(), 3);
        QCOMPARE(fournisseurs.pourDomaine(QStringLiteral("alpha.exemple"))->imap->serveur,
                 QStringLiteral("imap.alpha.exemple"));

        QTemporaryDir dossier;
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QCOMPARE(Fournisseurs::charger(Fixtures + "livre.json", dossier.filePath("fournisseurs.json")).liste().size(), 3);
    }

    // Without the shipped file, the user's alone counts, and the missing file is said.
    void fichierLivreAbsent()
    {
        QTemporaryDir dossier;
        const QString absent = dossier.filePath(QStringLiteral("fournisseurs.json"));
        QTest::ignoreMessage(QtWarningMsg, qPrintable(ignore(absent, "fichier introuvable")));
        const Fournisseurs fournisseurs = Fournisseurs::charger(absent, Fixtures + "utilisateur.json");
        QCOMPARE(fournisseurs.liste().size(), 2);
    }

    // Portable, both files are the one beside the executable: read once, said once.
    void memeFichier()
    {
        const QString casse = Fixtures + "casse.json";
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("casse\\.json")));
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".")));
        QVERIFY(Fournisseurs::charger(casse, casse).liste().isEmpty());
        QCOMPARE(Fournisseurs::charger(Fixtures + "livre.json", Fixtures + "livre.json").liste().size(), 3);
    }
};

QTEST_GUILESS_MAIN(TestFournisseurs)
#include "tst_fournisseurs.moc"
