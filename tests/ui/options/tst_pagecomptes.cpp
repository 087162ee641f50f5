#include "tests/support/ContexteOptions.h"

#include "check/LiaisonServeur.h"
#include "tests/support/CertificatsTest.h"
#include "tests/support/DoubleClic.h"
#include "tests/support/ServeurAutorisationTest.h"
#include "tests/support/ServeurPop3Scripte.h"
#include "auth/AutorisationAppareil.h"
#include "store/CleTrousseau.h"
#include "ui/options/ChoixCompteBureau.h"
#include "ui/options/DescriptionCertificat.h"
#include "ui/options/DialogueAutorisation.h"
#include "ui/options/RechercheCompte.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyleOptionFrame>

using namespace Options;

namespace {

// The lines that adding Maison appends, in the order of the writes.
const QByteArray SectionMaison = "[Maison]\r\n"
                                 "serveur=pop.maison.exemple.fr\r\n"
                                 "utilisateur=jean.dupont@exemple.fr\r\n"
                                 "passe=\" mot de passe\"\r\n"
                                 "url=\r\n"
                                 "verification=OUI\r\n"
                                 "securite=SSL\r\n"
                                 "port=995\r\n"
                                 "empreinte=\r\n"
                                 "protocole=POP3\r\n";

// Ancien (no security keys), Banque (SSL, port 1995, a trusted certificate), Coffre (SSL),
// Chiffre (STARTTLS), Clair (AUCUNE, port 2110), Abime (SSL, an unreadable fingerprint),
// Minuscules (SSL, Banque's fingerprint in lower case with colons) and Bizarre (a security no
// version knows).
QByteArray comptesSecurite()
{
    return enCrLf(lireOctets(QStringLiteral(VIGIPOST_FIXTURES "/options/comptes_securite.ini")));
}

// A providers file whose one provider, Essai, takes no password and approves through the test
// authorization server, for its two IMAP servers; `sansAppareil` leaves its device grant out,
// `identifiant` replaces its client id.
void installerFournisseurEssai(const Contexte &ctx, const ServeurAutorisationTest &serveur, bool sansAppareil = false,
                               const std::optional<QString> &identifiant = std::nullopt)
{
    QJsonObject oauth2 = QJsonDocument::fromJson(serveur.objetFournisseur()).object();
    if (sansAppareil)
        oauth2.remove(QStringLiteral("device_authorization_endpoint"));
    if (identifiant)
        oauth2.insert(QStringLiteral("client_id"), *identifiant);
    const QJsonObject imap{{QStringLiteral("serveur"), QStringLiteral("imap.essai.exemple")},
                           {QStringLiteral("port"), 993},
                           {QStringLiteral("securite"), QStringLiteral("SSL")},
                           {QStringLiteral("utilisateur"), QStringLiteral("%EMAILADDRESS%")}};
    const QJsonObject essai{{QStringLiteral("id"), QStringLiteral("essai")},
                            {QStringLiteral("nom"), QStringLiteral("Essai")},
                            {QStringLiteral("domaines"), QJsonArray{QStringLiteral("essai.exemple")}},
                            {QStringLiteral("oauth2_seulement"), true},
                            {QStringLiteral("imap"), imap},
                            {QStringLiteral("hotes_autorises"),
                             QJsonArray{QStringLiteral("imap.essai.exemple"), QStringLiteral("imap2.essai.exemple")}},
                            {QStringLiteral("oauth2"), oauth2}};
    QFile fichier(QDir(ctx.env.dossiers.documents).filePath(QStringLiteral("fournisseurs.json")));
    fichier.open(QIODevice::WriteOnly);
    fichier.write(QJsonDocument(QJsonObject{{QStringLiteral("fournisseurs"), QJsonArray{essai}}}).toJson());
}

// The search for an Essai address sets the page to authorization.
bool rechercherEssai(Contexte &ctx)
{
    PageComptes &page = ctx.comptes();
    saisir(page.rechercheCompte->txtAdresse, QStringLiteral("jean@essai.exemple"));
    QTest::mouseClick(page.rechercheCompte->cmdRechercher, Qt::LeftButton);
    return QTest::qWaitFor([&page] { return !page.rechercheCompte->enCours(); }, 10000) && page.cmdConnecter->isEnabled();
}

// The options window open over the fixture's accounts, the first one set by the search to sign in
// by authorization at Essai.
struct PageEnAutorisation
{
    explicit PageEnAutorisation(bool sansAppareil = false, const std::optional<QString> &identifiant = std::nullopt,
                                const QMap<QString, QString> &reglages = reglagesPremierDemarrage())
        : ctx(comptesFixture(), reglages)
    {
        installerFournisseurEssai(ctx, serveur, sansAppareil, identifiant);
    }

    bool ouvrir() { return ctx.ouvrir() && rechercherEssai(ctx); }
    PageComptes &page() const { return ctx.comptes(); }

    ServeurAutorisationTest serveur;
    Contexte ctx;
};

// Every text that the page and its window show, in any control.
QStringList textesAffiches(const QWidget &fenetre)
{
    QStringList textes;
    for (const QLineEdit *zone : fenetre.findChildren<QLineEdit *>())
        textes << zone->text() << zone->displayText() << zone->toolTip();
    for (const QLabel *libelle : fenetre.findChildren<QLabel *>())
        textes << libelle->text() << libelle->toolTip();
    for (const QAbstractButton *bouton : fenetre.findChildren<QAbstractButton *>())
        textes << bouton->text() << bouton->toolTip();
    return textes;
}

// What the browser shows at the end of an address, redirections followed.
QString naviguer(const QUrl &adresse)
{
    QNetworkAccessManager navigateur;
    std::unique_ptr<QNetworkReply> reponse(navigateur.get(QNetworkRequest(adresse)));
    QSignalSpy fini(reponse.get(), &QNetworkReply::finished);
    return fini.wait(10000) ? QString::fromUtf8(reponse->readAll()) : QString();
}

// Ancien (no protocol key), Imap (SSL, usual port), ImapChiffre (STARTTLS, port 1143), Inconnu
// (a protocol the program does not speak).
QByteArray comptesProtocoles()
{
    return enCrLf(lireOctets(QStringLiteral(VIGIPOST_FIXTURES "/options/comptes_protocoles.ini")));
}

const QString EmpreinteBanque = QStringLiteral("00112233445566778899AABBCCDDEEFF00112233445566778899AABBCCDDEEFF");

const QString PortIncorrect = QStringLiteral("Le port doit être un nombre de 1 à 65535.\r\n"
                                             "Laissez la zone vide pour utiliser le port habituel du mode choisi.");
const QString SecuriteManquante = QStringLiteral("Vous devez choisir la sécurité de la connexion au serveur.");
const QString QuestionConfiance = QStringLiteral("Faire confiance à ce certificat pour ce compte ?");

QString questionEnClair(const QString &nom, const QString &verbe = QStringLiteral("enregistrer"))
{
    return "Le mot de passe du compte <" + nom + "> circulera en clair sur le réseau.\r\n"
           "Voulez-vous vraiment " + verbe + " ce compte sans connexion sécurisée ?";
}

// A POP3 session that ends with a count, for the user jean and the password secret.
QString sessionJusquAuNombre(int nombre)
{
    return "S: +OK pret\nC: USER jean\nS: +OK\nC: PASS secret\nS: +OK\nC: STAT\nS: +OK "
           + QString::number(nombre) + " 1200";
}

// A certificate signed by itself whose subject, and so issuer, is the common name `nom`, made by
// openssl in `dossier`; a null one when it could not be made.
QSslCertificate certificatNomme(const QString &nom, const QString &dossier)
{
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout",
                   dossier + "/cle.pem", "-out", dossier + "/certificat.pem", "-days", "1", "-utf8", "-subj",
                   "/CN=" + nom});
    if (!openssl.waitForFinished() || openssl.exitStatus() != QProcess::NormalExit || openssl.exitCode() != 0)
        return QSslCertificate();
    const QList<QSslCertificate> certificats = QSslCertificate::fromPath(dossier + "/certificat.pem");
    return certificats.isEmpty() ? QSslCertificate() : certificats.first();
}

// The fingerprint as the question shows it: upper-case hexadecimal pairs between colons.
QString empreinteAffichee(const QByteArray &empreinte)
{
    QStringList paires;
    for (const char octet : empreinte)
        paires.append(QStringLiteral("%1").arg(quint8(octet), 2, 16, QLatin1Char('0')).toUpper());
    return paires.join(QLatin1Char(':'));
}

// The message boxes' fake that notes what the name box showed, and whether the pointer was
// busy, while each box was open.
class DialoguesTemoin : public FauxDialogues
{
public:
    void message(QWidget *parent, const QString &texte, Icone icone, const QString &titre) override
    {
        noter();
        FauxDialogues::message(parent, texte, icone, titre);
    }

    bool question(QWidget *parent, const QString &texte, const QString &titre) override
    {
        noter();
        return FauxDialogues::question(parent, texte, titre);
    }

    QLineEdit *nom = nullptr;
    QStringList nomsVus;
    QList<bool> occupeVu;

private:
    void noter()
    {
        nomsVus.append(nom->text());
        occupeVu.append(QApplication::overrideCursor() != nullptr);
    }
};

}

class TestPageComptes : public QObject
{
    Q_OBJECT

private:
    static void cliquerEntree(QListWidget *liste, int ligne)
    {
        const QRect zone = liste->visualItemRect(liste->item(ligne));
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, zone.center());
    }

    static void remplir(PageComptes &page, const QStringList &champs)
    {
        for (int champ = 0; champ < champs.size(); ++champ)
            saisir(page.txtComptes[champ], champs[champ]);
    }

    static QStringList champs(const PageComptes &page)
    {
        QStringList textes;
        for (const QLineEdit *champ : page.txtComptes)
            textes.append(champ->text());
        return textes;
    }

    // Picks an item with the keyboard, as the user would.
    static void choisir(QComboBox *liste, const QString &texte)
    {
        liste->setFocus();
        QTest::keyClick(liste, Qt::Key_Home);
        for (int item = 0; item < liste->count() && liste->currentText() != texte; ++item)
            QTest::keyClick(liste, Qt::Key_Down);
        QCOMPARE(liste->currentText(), texte);
    }

    // A new account typed in full for the loopback server's port.
    static void saisirCompteLocal(PageComptes &page, const QString &nom, const QString &mode, quint16 port)
    {
        page.selectionner(-1);
        remplir(page, {nom, "127.0.0.1", "jean", "secret", ""});
        choisir(page.cboSecurite, mode);
        saisir(page.txtPort, QString::number(port));
    }

    // Clicks the button that reads `libelle` ("Ajouter", "Modifier", "Tester"...).
    static void cliquer(const PageComptes &page, const QString &libelle)
    {
        for (QPushButton *bouton : page.findChildren<QPushButton *>()) {
            if (bouton->text() == "&" + libelle) {
                QTest::mouseClick(bouton, Qt::LeftButton);
                return;
            }
        }
        QFAIL(qPrintable("Pas de bouton " + libelle));
    }

private Q_SLOTS:
    void ouvertureSelectionneLePremierCompte()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        QCOMPARE(page.nomsComptes(), QStringList({"Perso", "Travail", "Club"}));
        QCOMPARE(page.lstComptes->currentRow(), 0);
        QCOMPARE(champs(page), QStringList({"Perso", "pop.perso.exemple.fr", "jean.dupont", "secret",
                                            "http://webmail.exemple.fr"}));
        QVERIFY(page.cmdComptes[PageComptes::Ajouter]->isEnabled());
        QVERIFY(page.cmdComptes[PageComptes::Modifier]->isEnabled());
        QVERIFY(page.cmdComptes[PageComptes::Supprimer]->isEnabled());
        QVERIFY(page.cmdSupprimerURL->isEnabled());
    }

    void motDePasseAfficheEnEtoiles()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        QLineEdit *passe = ctx.comptes().txtComptes[PageComptes::Passe];
        QCOMPARE(passe->echoMode(), QLineEdit::Password);
        QStyleOptionFrame option;
        option.initFrom(passe);
        QCOMPARE(passe->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &option, passe), int('*'));
        QCOMPARE(passe->displayText(), QString(6, QLatin1Char('*')));
    }

    void choisirUnCompteRemplitLesChamps()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        cliquerEntree(page.lstComptes, 1);
        QCOMPARE(champs(page), QStringList({"Travail", "pop.travail.exemple.fr", "jdupont", "motdepasse", ""}));
        QVERIFY(!page.cmdSupprimerURL->isEnabled());
    }

    void boutonsSuiventLesChamps_data()
    {
        QTest::addColumn<int>("champ");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("ajouter");
        QTest::addColumn<bool>("supprimerUrl");
        QTest::newRow("nom blanc") << int(PageComptes::Nom) << "   " << false << true;
        QTest::newRow("serveur vide") << int(PageComptes::Serveur) << "" << false << true;
        QTest::newRow("utilisateur blanc") << int(PageComptes::Utilisateur) << " " << false << true;
        QTest::newRow("mot de passe blanc") << int(PageComptes::Passe) << "  " << false << true;
        QTest::newRow("url blanche") << int(PageComptes::Url) << "   " << true << false;
        QTest::newRow("url saisie") << int(PageComptes::Url) << "http://a.exemple.fr" << true << true;
    }

    void boutonsSuiventLesChamps()
    {
        QFETCH(int, champ);
        QFETCH(QString, texte);
        QFETCH(bool, ajouter);
        QFETCH(bool, supprimerUrl);
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        saisir(page.txtComptes[champ], texte);
        QCOMPARE(page.cmdComptes[PageComptes::Ajouter]->isEnabled(), ajouter);
        QCOMPARE(page.cmdTester->isEnabled(), ajouter);
        QCOMPARE(page.cmdSupprimerURL->isEnabled(), supprimerUrl);

        // A disabled "Ajouter" cannot be pressed: nothing is said and nothing written.
        const Ecrits avant = ctx.ecrits();
        QTest::mouseClick(page.cmdComptes[PageComptes::Ajouter], Qt::LeftButton);
        if (!ajouter) {
            QVERIFY(ctx.env.dialogues.messages.isEmpty());
            VERIFIER_RIEN_ECRIT(ctx, avant);
        }
    }

    void ajoutRefuse_data()
    {
        QTest::addColumn<QStringList>("saisie");
        QTest::addColumn<QString>("message");
        QTest::addColumn<int>("champFautif");
        QTest::addColumn<bool>("texteSelectionne");
        const QStringList valide = {"Maison", "pop.maison.exemple.fr", "jean", "secret", ""};
        const auto avec = [&valide](int champ, const QString &texte) {
            QStringList saisie = valide;
            saisie[champ] = texte;
            return saisie;
        };
        QTest::newRow("nom existant a la casse pres")
            << avec(PageComptes::Nom, "  pERSO ")
            << "Impossible d'ajouter le compte <pERSO>. Celui-ci existe déjà.\r\nVeuillez choisir un autre nom."
            << int(PageComptes::Nom) << true;
        QTest::newRow("url incorrecte") << avec(PageComptes::Url, " www.exemple.fr ")
                                        << "L' URL associée au compte est incorrecte." << int(PageComptes::Url)
                                        << true;
        QTest::newRow("crochet dans le nom")
            << avec(PageComptes::Nom, "Mai[son")
            << "Le nom <Mai[son> ne peut pas être utilisé pour un compte.\r\nUn nom de compte ne peut pas "
               "contenir les caractères [ et ], ni commencer par un point-virgule."
            << int(PageComptes::Nom) << true;
        QTest::newRow("nom en commentaire")
            << avec(PageComptes::Nom, ";Maison")
            << "Le nom <;Maison> ne peut pas être utilisé pour un compte.\r\nUn nom de compte ne peut pas "
               "contenir les caractères [ et ], ni commencer par un point-virgule."
            << int(PageComptes::Nom) << true;
        const auto horsWindows1252 = [](const QString &zone) {
            return "La zone <" + zone + "> contient un caractère qui ne peut pas être enregistré dans le "
                   "fichier des comptes.\r\nVeuillez remplacer ce caractère.";
        };
        QTest::newRow("nom hors windows-1252") << avec(PageComptes::Nom, "Maison Ω") << horsWindows1252("Nom")
                                               << int(PageComptes::Nom) << true;
        QTest::newRow("serveur hors windows-1252")
            << avec(PageComptes::Serveur, "pop.ωmega.fr") << horsWindows1252("Serveur")
            << int(PageComptes::Serveur) << true;
        QTest::newRow("mot de passe hors windows-1252")
            << avec(PageComptes::Passe, "clé→") << horsWindows1252("Mot de passe") << int(PageComptes::Passe)
            << true;
        QTest::newRow("url hors windows-1252")
            << avec(PageComptes::Url, "http://exemple.fr/Ω") << horsWindows1252("URL associée")
            << int(PageComptes::Url) << true;
    }

    void ajoutRefuse()
    {
        QFETCH(QStringList, saisie);
        QFETCH(QString, message);
        QFETCH(int, champFautif);
        QFETCH(bool, texteSelectionne);
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        remplir(page, saisie);
        const Ecrits avant = ctx.ecrits();

        QTest::mouseClick(page.cmdComptes[PageComptes::Ajouter], Qt::LeftButton);

        QCOMPARE(ctx.env.dialogues.messages.size(), 1);
        QCOMPARE(ctx.env.dialogues.dernierTexte(), message);
        QCOMPARE(ctx.env.dialogues.messages.last().icone, Dialogues::Icone::Information);
        QCOMPARE(ctx.env.dialogues.messages.last().titre, QStringLiteral("Vigipost"));
        QCOMPARE(ctx.focus(), page.txtComptes[champFautif]);
        if (texteSelectionne)
            QCOMPARE(page.txtComptes[champFautif]->selectedText(), page.txtComptes[champFautif]->text());
        QCOMPARE(page.nomsComptes(), QStringList({"Perso", "Travail", "Club"}));
        VERIFIER_RIEN_ECRIT(ctx, avant);
    }

    void ajoutEcritLesHuitClesDansLOrdre()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        const QByteArray avant = ctx.env.lireComptes();
        // Blanks around the name, server and user are dropped; the password keeps its own.
        remplir(page, {"  Maison ", " pop.maison.exemple.fr  ", " jean.dupont@exemple.fr", " mot de passe", "   "});
        choisir(page.cboSecurite, "SSL/TLS");

        QTest::mouseClick(page.cmdComptes[PageComptes::Ajouter], Qt::LeftButton);

        QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <Maison> a été ajouté."));
        QCOMPARE(ctx.env.lireComptes(), avant + SectionMaison);
        QCOMPARE(page.nomsComptes(), QStringList({"Perso", "Travail", "Club", "Maison"}));
        QCOMPARE(page.lstComptes->currentRow(), 3);
        QCOMPARE(champs(page), QStringList({"Maison", "pop.maison.exemple.fr", "jean.dupont@exemple.fr",
                                            " mot de passe", ""}));
        QCOMPARE(page.cboSecurite->currentText(), QStringLiteral("SSL/TLS"));
        QCOMPARE(page.txtPort->text(), QStringLiteral("995"));
        QVERIFY(!page.cmdSupprimerURL->isEnabled());
    }

    void ajoutSousLeNomDUnCompteSupprimeReprendSaSection()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        remplir(page, {"Ancien", "pop.ancien.exemple.fr", "vieux", "passe", "https://ancien.exemple.fr"});
        choisir(page.cboSecurite, "STARTTLS");

        QTest::mouseClick(page.cmdComptes[PageComptes::Ajouter], Qt::LeftButton);

        QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <Ancien> a été ajouté."));
        QByteArray attendu = comptesFixture();
        attendu.replace("[Ancien]\r\nserveur=\r\nutilisateur=\r\npasse=\r\nurl=\r\nverification=OUI\r\n",
                        "[Ancien]\r\nserveur=pop.ancien.exemple.fr\r\nutilisateur=vieux\r\npasse=passe\r\n"
                        "url=https://ancien.exemple.fr\r\nverification=OUI\r\nsecurite=STARTTLS\r\nport=110\r\n"
                        "empreinte=\r\nprotocole=POP3\r\n");
        QCOMPARE(ctx.env.lireComptes(), attendu);
        QCOMPARE(page.lstComptes->currentItem()->text(), QStringLiteral("Ancien"));
    }

    void ajoutRemetVerificationAOui()
    {
        QByteArray comptes = comptesFixture();
        comptes.replace("[Ancien]\r\nserveur=\r\nutilisateur=\r\npasse=\r\nurl=\r\nverification=OUI",
                        "[Ancien]\r\nserveur=\r\nutilisateur=\r\npasse=\r\nurl=\r\nverification=NON");
        Contexte ctx(comptes);
        QVERIFY(ctx.ouvrir());
        remplir(ctx.comptes(), {"Ancien", "pop.ancien.exemple.fr", "vieux", "passe", ""});
        choisir(ctx.comptes().cboSecurite, "SSL/TLS");
        QTest::mouseClick(ctx.comptes().cmdComptes[PageComptes::Ajouter], Qt::LeftButton);
        QCOMPARE(ctx.env.comptes.LireIni("Ancien", "verification"), QStringLiteral("OUI"));
        QCOMPARE(ctx.env.comptes.LireIni("Ancien", "serveur"), QStringLiteral("pop.ancien.exemple.fr"));
    }

    void ajoutDansUnFichierQuiNePeutEtreEcrit()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        // A folder where the file should be: nothing can be read or written there.
        QVERIFY(QFile::remove(ctx.env.comptes.chemin()));
        QVERIFY(QDir().mkdir(ctx.env.comptes.chemin()));
        const QStringList saisie = {"Maison", "pop.maison.exemple.fr", "jean", "secret", ""};
        remplir(page, saisie);
        choisir(page.cboSecurite, "SSL/TLS");

        QTest::mouseClick(page.cmdComptes[PageComptes::Ajouter], Qt::LeftButton);

        QCOMPARE(ctx.env.dialogues.dernierTexte(),
                 "Impossible d'ajouter le compte <Maison>.\r\nLe fichier des comptes ["
                     + QDir::toNativeSeparators(ctx.env.comptes.chemin()) + "] ne peut pas être écrit.");
        QCOMPARE(ctx.env.dialogues.messages.last().icone, Dialogues::Icone::Critique);
        QCOMPARE(champs(page), saisie);
        QVERIFY(!page.nomsComptes().contains("Maison"));
    }

    void modificationRefusee_data()
    {
        QTest::addColumn<int>("champ");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("texteAffiche");
        QTest::newRow("nom change") << int(PageComptes::Nom) << "Travail2"
                                    << "Vous ne pouvez pas modifier le nom du compte lors de la modification."
                                    << "Travail";
        QTest::newRow("nom a la casse pres") << int(PageComptes::Nom) << "travail"
                                             << "Vous ne pouvez pas modifier le nom du compte lors de la "
                                                "modification."
                                             << "Travail";
        QTest::newRow("serveur blanc") << int(PageComptes::Serveur) << "   "
                                       << "Vous devez spécifier un serveur pop pour le compte. (ex: "
                                          "pop.exemple.fr)"
                                       << "";
        QTest::newRow("utilisateur vide") << int(PageComptes::Utilisateur) << ""
                                          << "Vous devez spécifier le nom d'utilisateur pour le compte. (ex: "
                                             "jean.dupont@exemple.fr)"
                                          << "";
        QTest::newRow("mot de passe vide") << int(PageComptes::Passe) << ""
                                           << "Vous devez spécifier un mot de passe pour le compte." << "";
        QTest::newRow("url incorrecte") << int(PageComptes::Url) << "pas une adresse"
                                        << "L' URL associée au compte est incorrecte." << "pas une adresse";
        QTest::newRow("utilisateur hors windows-1252")
            << int(PageComptes::Utilisateur) << "jean@exemple.ελ"
            << "La zone <Utilisateur> contient un caractère qui ne peut pas être enregistré dans le fichier des "
               "comptes.\r\nVeuillez remplacer ce caractère."
            << "jean@exemple.ελ";
    }

    void modificationRefusee()
    {
        QFETCH(int, champ);
        QFETCH(QString, texte);
        QFETCH(QString, message);
        QFETCH(QString, texteAffiche);
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        cliquerEntree(page.lstComptes, 1);
        saisir(page.txtComptes[champ], texte);
        const Ecrits avant = ctx.ecrits();

        QTest::mouseClick(page.cmdComptes[PageComptes::Modifier], Qt::LeftButton);

        QCOMPARE(ctx.env.dialogues.messages.size(), 1);
        QCOMPARE(ctx.env.dialogues.dernierTexte(), message);
        QCOMPARE(ctx.focus(), page.txtComptes[champ]);
        QCOMPARE(page.txtComptes[champ]->text(), texteAffiche);
        QCOMPARE(page.lstComptes->currentRow(), 1);
        VERIFIER_RIEN_ECRIT(ctx, avant);
    }

    void nomChangeRemisApresLeMessage()
    {
        DialoguesTemoin temoin;
        Contexte ctx(comptesFixture(), reglagesPremierDemarrage(), nullptr, &temoin);
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        temoin.nom = page.txtComptes[PageComptes::Nom];
        cliquerEntree(page.lstComptes, 1);
        saisir(page.txtComptes[PageComptes::Nom], " Travail2 ");

        QTest::mouseClick(page.cmdComptes[PageComptes::Modifier], Qt::LeftButton);

        // The refusal is read beside the name that was typed; the stored name comes back after it.
        QCOMPARE(temoin.nomsVus, QStringList("Travail2"));
        QCOMPARE(page.txtComptes[PageComptes::Nom]->text(), QStringLiteral("Travail"));
    }

    void modificationEcritSeptClesEtRelitLeFichier()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        cliquerEntree(page.lstComptes, 1);
        remplir(page, {" Travail ", " pop2.travail.exemple.fr", "jdupont ", "  nouveau", " https://travail.exemple.fr "});
        choisir(page.cboSecurite, "STARTTLS");
        saisir(page.txtPort, " 2110 ");

        QTest::mouseClick(page.cmdComptes[PageComptes::Modifier], Qt::LeftButton);

        QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <Travail> a été modifié."));
        // The check flag stays as it was; the three new keys go after it.
        QByteArray attendu = comptesFixture();
        attendu.replace("serveur=pop.travail.exemple.fr\r\nutilisateur=jdupont\r\npasse=motdepasse\r\nurl=\r\n"
                        "verification=NON\r\n",
                        "serveur=pop2.travail.exemple.fr\r\nutilisateur=jdupont\r\npasse=\"  nouveau\"\r\n"
                        "url=https://travail.exemple.fr\r\nverification=NON\r\nsecurite=STARTTLS\r\nport=2110\r\n"
                        "empreinte=\r\nprotocole=POP3\r\n");
        QCOMPARE(ctx.env.lireComptes(), attendu);
        QCOMPARE(page.lstComptes->currentRow(), 1);
        QCOMPARE(champs(page), QStringList({"Travail", "pop2.travail.exemple.fr", "jdupont", "  nouveau",
                                            "https://travail.exemple.fr"}));
        QCOMPARE(page.cboSecurite->currentText(), QStringLiteral("STARTTLS"));
        QCOMPARE(page.txtPort->text(), QStringLiteral("2110"));
    }

    void modificationDansUnFichierQuiNePeutEtreEcrit()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        cliquerEntree(page.lstComptes, 1);
        saisir(page.txtComptes[PageComptes::Serveur], "pop2.travail.exemple.fr");
        saisir(page.txtComptes[PageComptes::Passe], "motdepasse");
        choisir(page.cboSecurite, "SSL/TLS");
        QVERIFY(QFile::remove(ctx.env.comptes.chemin()));
        QVERIFY(QDir().mkdir(ctx.env.comptes.chemin()));

        QTest::mouseClick(page.cmdComptes[PageComptes::Modifier], Qt::LeftButton);

        QVERIFY(ctx.env.dialogues.dernierTexte().startsWith("Impossible de modifier le compte <Travail>.\r\n"));
        QCOMPARE(page.txtComptes[PageComptes::Serveur]->text(), QStringLiteral("pop2.travail.exemple.fr"));
    }

    void suppression_data()
    {
        QTest::addColumn<int>("ligne");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QStringList>("restants");
        QTest::newRow("le deuxieme de trois") << 1 << "Travail" << QStringList({"Perso", "Club"});
        QTest::newRow("le premier de trois") << 0 << "Perso" << QStringList({"Travail", "Club"});
    }

    void suppression()
    {
        QFETCH(int, ligne);
        QFETCH(QString, nom);
        QFETCH(QStringList, restants);
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        cliquerEntree(page.lstComptes, ligne);
        ctx.env.dialogues.reponses.enqueue(true);
        const QByteArray avant = ctx.env.lireComptes();

        QTest::mouseClick(page.cmdComptes[PageComptes::Supprimer], Qt::LeftButton);

        QCOMPARE(ctx.env.dialogues.messages.size(), 2);
        QCOMPARE(ctx.env.dialogues.messages[0].texte,
                 "Êtes vous sûr(e) de vouloir supprimer le compte selectionné <" + nom + "> ?");
        QCOMPARE(ctx.env.dialogues.messages[0].icone, Dialogues::Icone::Question);
        QCOMPARE(ctx.env.dialogues.messages[1].texte, "Le compte <" + nom + "> a été supprimé.");
        // The section stays, its four values emptied, its check flag kept.
        const int debut = avant.indexOf("[" + nom.toLatin1() + "]");
        const int fin = avant.indexOf("verification=", debut);
        QByteArray attendu = avant;
        attendu.replace(debut, fin - debut,
                        "[" + nom.toLatin1() + "]\r\nserveur=\r\nutilisateur=\r\npasse=\r\nurl=\r\n");
        QCOMPARE(ctx.env.lireComptes(), attendu);
        QCOMPARE(page.nomsComptes(), restants);
        QCOMPARE(page.lstComptes->currentRow(), 0);
        QCOMPARE(page.txtComptes[PageComptes::Nom]->text(), restants.first());
    }

    void suppressionAnnonceeAvantDeChoisirUnAutreCompte()
    {
        DialoguesTemoin temoin;
        Contexte ctx(comptesFixture(), reglagesPremierDemarrage(), nullptr, &temoin);
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        temoin.nom = page.txtComptes[PageComptes::Nom];
        cliquerEntree(page.lstComptes, 1);
        temoin.reponses.enqueue(true);

        QTest::mouseClick(page.cmdComptes[PageComptes::Supprimer], Qt::LeftButton);

        // While the deletion is reported, the fields still show the deleted account; the first
        // remaining one is chosen only afterwards.
        QCOMPARE(temoin.messages.last().texte, QStringLiteral("Le compte <Travail> a été supprimé."));
        QCOMPARE(temoin.nomsVus, QStringList({"Travail", "Travail"}));
        QCOMPARE(page.txtComptes[PageComptes::Nom]->text(), QStringLiteral("Perso"));
    }

    void suppressionDuSeulCompte()
    {
        Contexte ctx(enCrLf("[Seul]\nserveur=pop.exemple.fr\nutilisateur=u\npasse=p\nurl=http://a.exemple.fr\n"
                            "verification=NON\n"));
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        ctx.env.dialogues.reponses.enqueue(true);

        QTest::mouseClick(page.cmdComptes[PageComptes::Supprimer], Qt::LeftButton);

        QCOMPARE(ctx.env.lireComptes(), enCrLf("[Seul]\nserveur=\nutilisateur=\npasse=\nurl=\nverification=NON\n"));
        QCOMPARE(page.lstComptes->count(), 0);
        QCOMPARE(page.lstComptes->currentRow(), -1);
        QCOMPARE(champs(page).mid(0, 4), QStringList({"", "", "", ""}));
        QVERIFY(!page.cmdComptes[PageComptes::Supprimer]->isEnabled());
        QVERIFY(!page.cmdComptes[PageComptes::Modifier]->isEnabled());
    }

    void suppressionAbandonnee()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        const Ecrits avant = ctx.ecrits();
        ctx.env.dialogues.reponses.enqueue(false);

        QTest::mouseClick(page.cmdComptes[PageComptes::Supprimer], Qt::LeftButton);

        QCOMPARE(ctx.env.dialogues.messages.size(), 1);
        QCOMPARE(page.nomsComptes(), QStringList({"Perso", "Travail", "Club"}));
        VERIFIER_RIEN_ECRIT(ctx, avant);
    }

    void suppressionDansUnFichierQuiNePeutEtreEcrit()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        QVERIFY(QFile::remove(ctx.env.comptes.chemin()));
        QVERIFY(QDir().mkdir(ctx.env.comptes.chemin()));
        ctx.env.dialogues.reponses.enqueue(true);

        QTest::mouseClick(page.cmdComptes[PageComptes::Supprimer], Qt::LeftButton);

        QVERIFY(ctx.env.dialogues.dernierTexte().startsWith("Impossible de supprimer le compte <Perso>.\r\n"));
        QCOMPARE(page.nomsComptes(), QStringList({"Perso", "Travail", "Club"}));
    }

    void clicSurLURL_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("ouverte");
        QTest::addColumn<QString>("message");
        QTest::newRow("valide, blancs autour") << "  http://webmail.exemple.fr " << "http://webmail.exemple.fr" << "";
        QTest::newRow("incorrecte") << "webmail" << "" << "L' URL associée au compte est incorrecte.";
        QTest::newRow("blancs seuls") << "   " << "" << "";
    }

    void clicSurLURL()
    {
        QFETCH(QString, url);
        QFETCH(QString, ouverte);
        QFETCH(QString, message);
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        QLineEdit *champ = ctx.comptes().txtComptes[PageComptes::Url];
        saisir(champ, url);

        QTest::mouseClick(champ, Qt::LeftButton);

        QCOMPARE(ctx.env.dialogues.dernierTexte(), message);
        QCOMPARE(ctx.env.bureau.ouvertures.size(), ouverte.isEmpty() ? 0 : 1);
        if (!ouverte.isEmpty())
            QCOMPARE(ctx.env.bureau.ouvertures.first().toString(), ouverte);
        QCOMPARE(champ->text(), url.trimmed());
        if (!message.isEmpty()) {
            QCOMPARE(ctx.focus(), champ);
            QCOMPARE(champ->selectedText(), url);
        }
    }

    // A double-click in the box opens the address once, not twice.
    void doubleClicSurLURL()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        QLineEdit *champ = ctx.comptes().txtComptes[PageComptes::Url];
        saisir(champ, QStringLiteral("http://webmail.exemple.fr"));
        doubleCliquer(champ);
        QCOMPARE(ctx.env.bureau.ouvertures, QList<QUrl>{QUrl(QStringLiteral("http://webmail.exemple.fr"))});
    }

    void survolDeLURL()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        QLineEdit *url = page.txtComptes[PageComptes::Url];
        const QColor normale = url->palette().color(QPalette::Text);

        QTest::mouseMove(url);
        QCOMPARE(url->palette().color(QPalette::Text), QColor(0, 0, 255));
        QCOMPARE(url->cursor().shape(), Qt::PointingHandCursor);

        QTest::mouseMove(page.txtComptes[PageComptes::Serveur]);
        QCOMPARE(url->palette().color(QPalette::Text), normale);
        QCOMPARE(url->cursor().shape(), Qt::IBeamCursor);

        // Empty, the box never looks like a link.
        QTest::mouseClick(page.cmdSupprimerURL, Qt::LeftButton);
        QCOMPARE(url->text(), QString());
        QTest::mouseMove(url);
        QCOMPARE(url->palette().color(QPalette::Text), normale);
        QVERIFY(!page.cmdSupprimerURL->isEnabled());
    }

    void effacerLURLNEcritRien()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        const Ecrits avant = ctx.ecrits();
        QTest::mouseClick(ctx.comptes().cmdSupprimerURL, Qt::LeftButton);
        QCOMPARE(ctx.comptes().txtComptes[PageComptes::Url]->text(), QString());
        VERIFIER_RIEN_ECRIT(ctx, avant);
    }

    void ordreDeTabulation()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        QList<QWidget *> ordre;
        QWidget *controle = page.lstComptes;
        do {
            if (controle->parentWidget() == &page && (controle->focusPolicy() & Qt::TabFocus))
                ordre.append(controle);
            controle = controle->nextInFocusChain();
        } while (controle != page.lstComptes);
        const QList<QWidget *> attendu = {
            page.lstComptes, page.choixCompteBureau->cmdComptesBureau, page.rechercheCompte->txtAdresse, page.rechercheCompte->cmdRechercher,
            page.txtComptes[PageComptes::Nom], page.cboProtocole, page.txtComptes[PageComptes::Serveur],
            page.cboSecurite, page.txtPort, page.txtComptes[PageComptes::Utilisateur],
            page.txtComptes[PageComptes::Passe], page.cmdConnecter, page.txtComptes[PageComptes::Url],
            page.cmdSupprimerURL,
            page.cmdComptes[PageComptes::Ajouter], page.cmdComptes[PageComptes::Modifier],
            page.cmdComptes[PageComptes::Supprimer], page.cmdTester,
        };
        QCOMPARE(ordre, attendu);
        QCOMPARE(page.cboSecurite->count(), 3);
        QCOMPARE(page.cboSecurite->itemText(0), QStringLiteral("SSL/TLS"));
        QCOMPARE(page.cboSecurite->itemText(1), QStringLiteral("STARTTLS"));
        QCOMPARE(page.cboSecurite->itemText(2), QStringLiteral("Aucune"));
    }

    void connexionDuCompteChoisi_data()
    {
        QTest::addColumn<QByteArray>("comptes");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("protocole");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("port");
        const QByteArray securite = comptesSecurite();
        const QByteArray protocoles = comptesProtocoles();
        QTest::newRow("ancien fichier sans les cles") << securite << "Ancien" << "POP3" << "Aucune" << "110";
        QTest::newRow("ssl et port choisi") << securite << "Banque" << "POP3" << "SSL/TLS" << "1995";
        QTest::newRow("ssl et port vide") << securite << "Coffre" << "POP3" << "SSL/TLS" << "995";
        QTest::newRow("starttls et port vide") << securite << "Chiffre" << "POP3" << "STARTTLS" << "110";
        QTest::newRow("aucune et port choisi") << securite << "Clair" << "POP3" << "Aucune" << "2110";
        QTest::newRow("securite inconnue") << securite << "Bizarre" << "POP3" << "" << "2110";
        QTest::newRow("imap, port habituel") << protocoles << "Imap" << "IMAP" << "SSL/TLS" << "993";
        QTest::newRow("imap, port choisi") << protocoles << "ImapChiffre" << "IMAP" << "STARTTLS" << "1143";
        QTest::newRow("protocole inconnu") << protocoles << "Inconnu" << "" << "SSL/TLS" << "";
    }

    void connexionDuCompteChoisi()
    {
        QFETCH(QByteArray, comptes);
        QFETCH(QString, nom);
        QFETCH(QString, protocole);
        QFETCH(QString, mode);
        QFETCH(QString, port);
        Contexte ctx(comptes);
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        // The first account, selected at the opening, shows its example at once.
        QCOMPARE(page.lblExempleServeur->text(), QStringLiteral("(ex: pop.exemple.fr)"));
        // From the last account, so that every row changes the controls.
        cliquerEntree(page.lstComptes, page.lstComptes->count() - 1);
        cliquerEntree(page.lstComptes, page.nomsComptes().indexOf(nom));
        QCOMPARE(page.cboProtocole->currentText(), protocole);
        QCOMPARE(page.cboProtocole->currentIndex() < 0, protocole.isEmpty());
        QCOMPARE(page.lblExempleServeur->text(),
                 protocole == "IMAP" ? QStringLiteral("(ex: imap.exemple.fr)") : QStringLiteral("(ex: pop.exemple.fr)"));
        QCOMPARE(page.cboSecurite->currentText(), mode);
        QCOMPARE(page.cboSecurite->currentIndex() < 0, mode.isEmpty());
        QCOMPARE(page.txtPort->text(), port);
    }

    void nouveauCompteChiffreParDefaut_data()
    {
        QTest::addColumn<QByteArray>("comptes");
        QTest::newRow("apres un compte en clair") << comptesSecurite();
        QTest::newRow("aucun compte a l'ouverture") << enCrLf(";Vigipost\n");
    }

    void nouveauCompteChiffreParDefaut()
    {
        QFETCH(QByteArray, comptes);
        Contexte ctx(comptes);
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        if (page.lstComptes->count() > 0) {
            cliquerEntree(page.lstComptes, page.nomsComptes().indexOf("Clair"));
            page.selectionner(-1);
        }
        QCOMPARE(page.cboSecurite->currentText(), QStringLiteral("SSL/TLS"));
        QCOMPARE(page.txtPort->text(), QStringLiteral("995"));
    }

    void portSuitLaSecurite_data()
    {
        QTest::addColumn<QString>("depart");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("choix");
        QTest::addColumn<QString>("portAttendu");
        QTest::newRow("vide, vers ssl") << "Aucune" << "" << "SSL/TLS" << "995";
        QTest::newRow("blancs, vers starttls") << "SSL/TLS" << "   " << "STARTTLS" << "110";
        QTest::newRow("995, vers starttls") << "SSL/TLS" << "995" << "STARTTLS" << "110";
        QTest::newRow("995 entre blancs, vers aucune") << "SSL/TLS" << " 995 " << "Aucune" << "110";
        QTest::newRow("110, vers ssl") << "Aucune" << "110" << "SSL/TLS" << "995";
        QTest::newRow("110, de starttls vers aucune") << "STARTTLS" << "110" << "Aucune" << "110";
        QTest::newRow("port choisi, vers aucune") << "SSL/TLS" << "1995" << "Aucune" << "1995";
        QTest::newRow("port choisi, vers ssl") << "Aucune" << "2110" << "SSL/TLS" << "2110";
        QTest::newRow("port incorrect garde") << "Aucune" << "abc" << "SSL/TLS" << "abc";
    }

    void portSuitLaSecurite()
    {
        QFETCH(QString, depart);
        QFETCH(QString, port);
        QFETCH(QString, choix);
        QFETCH(QString, portAttendu);
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        page.selectionner(-1);
        choisir(page.cboSecurite, depart);
        saisir(page.txtPort, port);

        choisir(page.cboSecurite, choix);

        QCOMPARE(page.txtPort->text(), portAttendu);
    }

    void securiteInconnueRefusee_data()
    {
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<QString>("nom");
        QTest::newRow("ajouter") << "Ajouter" << "Autre";
        QTest::newRow("modifier") << "Modifier" << "Bizarre";
        QTest::newRow("tester") << "Tester" << "Bizarre";
    }

    void securiteInconnueRefusee()
    {
        QFETCH(QString, bouton);
        QFETCH(QString, nom);
        Contexte ctx(comptesSecurite());
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        cliquerEntree(page.lstComptes, page.nomsComptes().indexOf("Bizarre"));
        saisir(page.txtComptes[PageComptes::Nom], nom);
        const Ecrits avant = ctx.ecrits();

        cliquer(page, bouton);

        QCOMPARE(ctx.env.dialogues.messages.size(), 1);
        QCOMPARE(ctx.env.dialogues.dernierTexte(), SecuriteManquante);
        QCOMPARE(ctx.focus(), page.cboSecurite);
        QVERIFY(page.cmdTester->isEnabled());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        VERIFIER_RIEN_ECRIT(ctx, avant);
    }

    void portIncorrectRefuse_data()
    {
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("portAffiche");
        QTest::newRow("zero") << "Ajouter" << "0" << "0";
        QTest::newRow("au-dela de 65535") << "Ajouter" << "65536" << "65536";
        QTest::newRow("lettre") << "Ajouter" << "12a" << "12a";
        QTest::newRow("negatif") << "Ajouter" << "-1" << "-1";
        QTest::newRow("trop grand entre blancs") << "Ajouter" << " 99999 " << "99999";
        QTest::newRow("zeros en tete") << "Ajouter" << "000110" << "000110";
        QTest::newRow("modifier, zero") << "Modifier" << "0" << "0";
        QTest::newRow("tester, lettre") << "Tester" << "12a" << "12a";
    }

    void portIncorrectRefuse()
    {
        QFETCH(QString, bouton);
        QFETCH(QString, port);
        QFETCH(QString, portAffiche);
        Contexte ctx(comptesSecurite());
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        cliquerEntree(page.lstComptes, page.nomsComptes().indexOf("Banque"));
        if (bouton != "Modifier")
            saisir(page.txtComptes[PageComptes::Nom], "Maison");
        saisir(page.txtPort, port);
        const Ecrits avant = ctx.ecrits();

        cliquer(page, bouton);

        QCOMPARE(ctx.env.dialogues.messages.size(), 1);
        QCOMPARE(ctx.env.dialogues.dernierTexte(), PortIncorrect);
        QCOMPARE(ctx.focus(), page.txtPort);
        QCOMPARE(page.txtPort->text(), portAffiche);
        QCOMPARE(page.txtPort->selectedText(), portAffiche);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        VERIFIER_RIEN_ECRIT(ctx, avant);
    }

    void portVideAccepte()
    {
        Contexte ctx(comptesSecurite());
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        cliquerEntree(page.lstComptes, page.nomsComptes().indexOf("Banque"));
        saisir(page.txtPort, "  ");

        cliquer(page, "Modifier");

        QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <Banque> a été modifié."));
        QCOMPARE(ctx.env.comptes.LireIni("Banque", "port"), QString());
        // Read again from the file, the empty port shows as the usual one of the mode.
        QCOMPARE(page.txtPort->text(), QStringLiteral("995"));
    }

    void questionDuMotDePasseEnClair_data()
    {
        QTest::addColumn<QString>("serveur");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("posee");
        QTest::newRow("serveur distant en clair") << "pop.maison.exemple.fr" << "Aucune" << true;
        QTest::newRow("adresse du reseau local en clair") << "192.168.1.10" << "Aucune" << true;
        QTest::newRow("nom qui commence comme localhost") << "localhost.exemple.fr" << "Aucune" << true;
        QTest::newRow("127.0.0.1 en clair") << "127.0.0.1" << "Aucune" << false;
        QTest::newRow("autre adresse de bouclage") << "127.0.0.2" << "Aucune" << false;
        QTest::newRow("localhost en majuscules") << "LocalHost" << "Aucune" << false;
        QTest::newRow("::1 en clair") << "::1" << "Aucune" << false;
        QTest::newRow("serveur distant en ssl") << "pop.maison.exemple.fr" << "SSL/TLS" << false;
        QTest::newRow("serveur distant en starttls") << "pop.maison.exemple.fr" << "STARTTLS" << false;
    }

    void questionDuMotDePasseEnClair()
    {
        QFETCH(QString, serveur);
        QFETCH(QString, mode);
        QFETCH(bool, posee);
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        page.selectionner(-1);
        remplir(page, {"Maison", serveur, "jean", "secret", ""});
        choisir(page.cboSecurite, mode);
        ctx.env.dialogues.reponses.enqueue(true);

        cliquer(page, "Ajouter");

        QStringList attendus = {QStringLiteral("Le compte <Maison> a été ajouté.")};
        if (posee)
            attendus.prepend(questionEnClair("Maison"));
        QStringList textes;
        for (const FauxDialogues::Message &message : std::as_const(ctx.env.dialogues.messages))
            textes.append(message.texte);
        QCOMPARE(textes, attendus);
        if (posee)
            QCOMPARE(ctx.env.dialogues.messages.first().icone, Dialogues::Icone::Question);
        QCOMPARE(ctx.env.comptes.LireIni("Maison", "serveur"), serveur);
    }

    void questionDuMotDePasseEnClairRefusee_data()
    {
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("verbe");
        QTest::newRow("ajouter") << "Ajouter" << "Maison" << "enregistrer";
        QTest::newRow("modifier") << "Modifier" << "Travail" << "enregistrer";
        QTest::newRow("tester") << "Tester" << "Travail" << "tester";
    }

    // "Non" leaves everything as it was, and nothing is sent to the server.
    void questionDuMotDePasseEnClairRefusee()
    {
        QFETCH(QString, bouton);
        QFETCH(QString, nom);
        QFETCH(QString, verbe);
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        cliquerEntree(page.lstComptes, 1);
        const QStringList saisie = {nom, "pop2.travail.exemple.fr", "jd", " autre passe ", "http://a.exemple.fr"};
        remplir(page, saisie);
        choisir(page.cboSecurite, "Aucune");
        saisir(page.txtPort, "2110");
        const Ecrits avant = ctx.ecrits();
        ctx.env.dialogues.reponses.enqueue(false);

        cliquer(page, bouton);

        QCOMPARE(ctx.env.dialogues.messages.size(), 1);
        QCOMPARE(ctx.env.dialogues.dernierTexte(), questionEnClair(nom, verbe));
        QCOMPARE(ctx.env.dialogues.messages.first().icone, Dialogues::Icone::Question);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(page.cmdTester->isEnabled());
        VERIFIER_RIEN_ECRIT(ctx, avant);
        QCOMPARE(champs(page), saisie);
        QCOMPARE(page.cboSecurite->currentText(), QStringLiteral("Aucune"));
        QCOMPARE(page.txtPort->text(), QStringLiteral("2110"));
        QCOMPARE(page.nomsComptes(), QStringList({"Perso", "Travail", "Club"}));
    }

    // Once the user said "Oui", the test runs with the password typed.
    void testerEnClairApresLaQuestion()
    {
        ServeurPop3Scripte serveur({sessionJusquAuNombre(2)});
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        saisirCompteLocal(page, "Essai", "Aucune", serveur.port());
        // Linux connects 0.0.0.0 to this machine, which the page does not take it for.
        saisir(page.txtComptes[PageComptes::Serveur], "0.0.0.0");
        ctx.env.dialogues.reponses.enqueue(true);

        cliquer(page, "Tester");

        QTRY_COMPARE(ctx.env.dialogues.messages.size(), 2);
        QCOMPARE(ctx.env.dialogues.messages.first().texte, questionEnClair("Essai", "tester"));
        QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <Essai> répond : 2 messages reçus."));
        QCOMPARE(serveur.recu(0), QByteArray("USER jean\r\nPASS secret\r\nSTAT\r\n"));
    }

    void serveurChangeVideLeMotDePasse_data()
    {
        QTest::addColumn<int>("champ");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<QString>("passeSaisi");
        QTest::addColumn<QString>("passeAffiche");
        QTest::newRow("autre serveur") << int(PageComptes::Serveur) << "127.0.0.1" << QString() << QString();
        QTest::newRow("même serveur tapé de nouveau")
            << int(PageComptes::Serveur) << " pop.club.exemple.fr " << QString() << "club";
        QTest::newRow("mot de passe tapé avant") << int(PageComptes::Serveur) << "127.0.0.1" << "tape" << "tape";
        QTest::newRow("autre utilisateur") << int(PageComptes::Utilisateur) << "autre" << QString() << "club";
    }

    // The saved password was only ever given to the saved server: another server empties the
    // box, so that nothing is tested or saved with it there until the user types it again. The
    // saved server, typed again, shows it again.
    void serveurChangeVideLeMotDePasse()
    {
        QFETCH(int, champ);
        QFETCH(QString, texte);
        QFETCH(QString, passeSaisi);
        QFETCH(QString, passeAffiche);
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        cliquerEntree(page.lstComptes, 2);
        QCOMPARE(page.txtComptes[PageComptes::Passe]->text(), QStringLiteral("club"));
        if (!passeSaisi.isEmpty())
            saisir(page.txtComptes[PageComptes::Passe], passeSaisi);

        saisir(page.txtComptes[champ], texte);

        QCOMPARE(page.txtComptes[PageComptes::Passe]->text(), passeAffiche);
        QCOMPARE(page.cmdTester->isEnabled(), !passeAffiche.isEmpty());
        if (!passeAffiche.isEmpty())
            return;
        const Ecrits avant = ctx.ecrits();
        cliquer(page, "Modifier");
        QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Vous devez spécifier un mot de passe pour le compte."));
        VERIFIER_RIEN_ECRIT(ctx, avant);
    }

    void questionDuMotDePasseEnClairAccepteeEnModification()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        cliquerEntree(page.lstComptes, 2);
        saisir(page.txtComptes[PageComptes::Passe], "nouveau");
        ctx.env.dialogues.reponses.enqueue(true);

        cliquer(page, "Modifier");

        QCOMPARE(ctx.env.dialogues.messages.size(), 2);
        QCOMPARE(ctx.env.dialogues.messages.first().texte, questionEnClair("Club"));
        QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <Club> a été modifié."));
        QVERIFY(ctx.env.lireComptes().endsWith("[Club]\r\nserveur=pop.club.exemple.fr\r\nutilisateur=jd\r\n"
                                               "passe=nouveau\r\nurl=\r\nverification=OUI\r\nsecurite=AUCUNE\r\n"
                                               "port=110\r\nempreinte=\r\nprotocole=POP3\r\n"));
    }

    void empreinteSuitLeServeur_data()
    {
        QTest::addColumn<QString>("compte");
        QTest::addColumn<QString>("bouton");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QStringList>("serveurs");
        QTest::addColumn<QString>("empreinte");
        const QString banque = QStringLiteral("pop.banque.exemple.fr");
        const QString autre = QStringLiteral("pop2.banque.exemple.fr");
        QTest::newRow("modifier, meme serveur") << "Banque" << "Modifier" << "Banque" << QStringList{banque}
                                                << EmpreinteBanque;
        QTest::newRow("modifier, autre serveur") << "Banque" << "Modifier" << "Banque" << QStringList{autre}
                                                 << "";
        QTest::newRow("modifier, serveur change puis remis")
            << "Banque" << "Modifier" << "Banque" << QStringList{autre, " " + banque + " "} << EmpreinteBanque;
        QTest::newRow("ajouter une copie, meme serveur") << "Banque" << "Ajouter" << "Banque2"
                                                         << QStringList{banque} << EmpreinteBanque;
        QTest::newRow("ajouter une copie, autre serveur") << "Banque" << "Ajouter" << "Banque2"
                                                          << QStringList{autre} << "";
        QTest::newRow("un autre compte prend le serveur") << "Coffre" << "Modifier" << "Coffre"
                                                          << QStringList{banque} << "";
        QTest::newRow("empreinte illisible oubliee") << "Abime" << "Modifier" << "Abime"
                                                     << QStringList{"pop.abime.exemple.fr"} << "";
        QTest::newRow("empreinte remise sous sa forme enregistree")
            << "Minuscules" << "Modifier" << "Minuscules" << QStringList{"pop.minuscules.exemple.fr"}
            << EmpreinteBanque;
    }

    void empreinteSuitLeServeur()
    {
        QFETCH(QString, compte);
        QFETCH(QString, bouton);
        QFETCH(QString, nom);
        QFETCH(QStringList, serveurs);
        QFETCH(QString, empreinte);
        Contexte ctx(comptesSecurite());
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        cliquerEntree(page.lstComptes, page.nomsComptes().indexOf(compte));
        saisir(page.txtComptes[PageComptes::Nom], nom);
        for (const QString &serveur : serveurs)
            saisir(page.txtComptes[PageComptes::Serveur], serveur);
        // Another server than the saved one wants its password typed.
        saisir(page.txtComptes[PageComptes::Passe], "secret");

        cliquer(page, bouton);

        QVERIFY(ctx.env.dialogues.dernierTexte().startsWith("Le compte <" + nom + "> a été"));
        QCOMPARE(ctx.env.comptes.LireIni(nom, "empreinte"), empreinte);
        QCOMPARE(ctx.env.comptes.LireIni(nom, "securite"), QStringLiteral("SSL"));
    }

    void portSuitLeProtocole_data()
    {
        QTest::addColumn<QString>("depart");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("choix");
        QTest::addColumn<QString>("portAttendu");
        QTest::newRow("ssl, vers imap") << "POP3" << "SSL/TLS" << "995" << "IMAP" << "993";
        QTest::newRow("starttls, vers imap") << "POP3" << "STARTTLS" << "110" << "IMAP" << "143";
        QTest::newRow("aucune, vers pop3") << "IMAP" << "Aucune" << "143" << "POP3" << "110";
        QTest::newRow("ssl, vers pop3") << "IMAP" << "SSL/TLS" << "993" << "POP3" << "995";
        QTest::newRow("vide, vers imap") << "POP3" << "SSL/TLS" << "" << "IMAP" << "993";
        QTest::newRow("port choisi, vers imap") << "POP3" << "SSL/TLS" << "1995" << "IMAP" << "1995";
    }

    void portSuitLeProtocole()
    {
        QFETCH(QString, depart);
        QFETCH(QString, mode);
        QFETCH(QString, port);
        QFETCH(QString, choix);
        QFETCH(QString, portAttendu);
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        page.selectionner(-1);
        choisir(page.cboProtocole, depart);
        choisir(page.cboSecurite, mode);
        saisir(page.txtPort, port);

        choisir(page.cboProtocole, choix);

        QCOMPARE(page.txtPort->text(), portAttendu);
        // Within IMAP too, the usual port follows the security.
        if (choix == "IMAP" && portAttendu == "993") {
            choisir(page.cboSecurite, "STARTTLS");
            QCOMPARE(page.txtPort->text(), QStringLiteral("143"));
        }
    }

    void ajoutDUnCompteImap()
    {
        Contexte ctx(comptesProtocoles());
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        page.selectionner(-1);
        choisir(page.cboProtocole, "IMAP");
        remplir(page, {"Maison", "imap.maison.exemple.fr", "jean", "secret", ""});

        cliquer(page, "Ajouter");

        QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <Maison> a été ajouté."));
        QVERIFY(ctx.env.lireComptes().endsWith("[Maison]\r\nserveur=imap.maison.exemple.fr\r\nutilisateur=jean\r\n"
                                               "passe=secret\r\nurl=\r\nverification=OUI\r\nsecurite=SSL\r\n"
                                               "port=993\r\nempreinte=\r\nprotocole=IMAP\r\n"));
        QCOMPARE(page.cboProtocole->currentText(), QStringLiteral("IMAP"));
    }

    // A blank server is asked for with an example of the account's protocol.
    void serveurImapManquant()
    {
        Contexte ctx(comptesProtocoles());
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        cliquerEntree(page.lstComptes, page.nomsComptes().indexOf("Imap"));
        saisir(page.txtComptes[PageComptes::Serveur], "  ");
        const Ecrits avant = ctx.ecrits();

        cliquer(page, "Modifier");

        QCOMPARE(ctx.env.dialogues.dernierTexte(),
                 QStringLiteral("Vous devez spécifier un serveur imap pour le compte. (ex: imap.exemple.fr)"));
        QCOMPARE(ctx.focus(), page.txtComptes[PageComptes::Serveur]);
        VERIFIER_RIEN_ECRIT(ctx, avant);
    }

    void protocoleInconnuRefuse()
    {
        Contexte ctx(comptesProtocoles());
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        cliquerEntree(page.lstComptes, page.nomsComptes().indexOf("Inconnu"));
        const Ecrits avant = ctx.ecrits();

        cliquer(page, "Modifier");

        QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Vous devez choisir le protocole du serveur."));
        QCOMPARE(ctx.focus(), page.cboProtocole);
        VERIFIER_RIEN_ECRIT(ctx, avant);
    }

    void testerUnCompteImap()
    {
        ServeurPop3Scripte serveur({"S: * OK pret\nC: a1 LOGIN \"jean\" \"secret\"\nS: a1 OK\n"
                                    "C: a2 STATUS INBOX (MESSAGES UNSEEN)\nS: * STATUS INBOX (MESSAGES 4 UNSEEN 2)\n"
                                    "S: a2 OK\nC: a3 LOGOUT\nS: a3 OK"});
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        choisir(page.cboProtocole, "IMAP");
        saisirCompteLocal(page, "Lu", "Aucune", serveur.port());
        choisir(page.cboProtocole, "IMAP");

        cliquer(page, "Tester");

        QTRY_COMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <Lu> répond : 2 messages non lus."));
        QCOMPARE(serveur.ecart(), QString());
    }

    void testerAfficheLeResultat_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("message");
        QTest::addColumn<Dialogues::Icone>("icone");
        QTest::addColumn<QByteArray>("envoye");
        const QByteArray session = "USER jean\r\nPASS secret\r\nSTAT\r\n";
        QTest::newRow("trois messages") << sessionJusquAuNombre(3) << "Le compte <Perso> répond : 3 messages reçus."
                                        << Dialogues::Icone::Information << session;
        QTest::newRow("un message") << sessionJusquAuNombre(1) << "Le compte <Perso> répond : 1 message reçu."
                                    << Dialogues::Icone::Information << session;
        QTest::newRow("aucun message") << sessionJusquAuNombre(0) << "Le compte <Perso> répond : 0 message reçu."
                                       << Dialogues::Icone::Information << session;
        QTest::newRow("passe refuse")
            << "S: +OK pret\nC: USER jean\nS: +OK\nC: PASS secret\nS: -ERR non"
            << "Le compte <Perso> ne répond pas correctement :\r\nERREUR: passe incorrect"
            << Dialogues::Icone::Avertissement << QByteArray("USER jean\r\nPASS secret\r\n");
        QTest::newRow("serveur qui ferme")
            << "FERMER"
            << "Le compte <Perso> ne répond pas correctement :\r\nERREUR: connexion fermée par le serveur"
            << Dialogues::Icone::Avertissement << QByteArray();
    }

    void testerAfficheLeResultat()
    {
        QFETCH(QString, script);
        QFETCH(QString, message);
        QFETCH(Dialogues::Icone, icone);
        QFETCH(QByteArray, envoye);
        ServeurPop3Scripte serveur({script});
        DialoguesTemoin temoin;
        Contexte ctx(comptesFixture(), reglagesPremierDemarrage(), nullptr, &temoin);
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        temoin.nom = page.txtComptes[PageComptes::Nom];
        // The values typed are tested, blanks dropped, under a name already taken.
        remplir(page, {" Perso ", " 127.0.0.1 ", " jean ", "secret", ""});
        choisir(page.cboSecurite, "Aucune");
        saisir(page.txtPort, QString::number(serveur.port()));
        const Ecrits avant = ctx.ecrits();

        cliquer(page, "Tester");

        QVERIFY(!page.cmdTester->isEnabled());
        QVERIFY(QApplication::overrideCursor());
        QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
        QTRY_COMPARE(temoin.messages.size(), 1);
        QCOMPARE(temoin.dernierTexte(), message);
        QCOMPARE(temoin.messages.last().icone, icone);
        // The result is read with the ordinary pointer back.
        QCOMPARE(temoin.occupeVu, QList<bool>{false});
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QVERIFY(page.cmdTester->isEnabled());
        QCOMPARE(serveur.recu(0), envoye);
        QCOMPARE(serveur.ecart(), QString());
        VERIFIER_RIEN_ECRIT(ctx, avant);
    }

    void saisieLibrePendantUnTest()
    {
        ServeurPop3Scripte serveur({"S: +OK pret\nC: USER jean\nPAUSE\nS: +OK\nC: PASS secret\nS: +OK\nC: STAT\n"
                                    "S: +OK 2 100"});
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        saisirCompteLocal(page, "Essai", "Aucune", serveur.port());
        cliquer(page, "Tester");
        QTRY_COMPARE(serveur.recu(0), QByteArray("USER jean\r\n"));

        // The window stays usable; the test keeps the values it started with.
        saisir(page.txtComptes[PageComptes::Nom], "Autre nom");
        saisir(page.txtComptes[PageComptes::Passe], "autre passe");
        QVERIFY(!page.cmdTester->isEnabled());
        QVERIFY(page.cmdComptes[PageComptes::Ajouter]->isEnabled());
        QVERIFY(ctx.env.dialogues.messages.isEmpty());
        serveur.reprendre(0);

        QTRY_COMPARE(ctx.env.dialogues.messages.size(), 1);
        QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <Essai> répond : 2 messages reçus."));
        QVERIFY(page.cmdTester->isEnabled());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
    }

    void fermerLaFenetrePendantUnTest()
    {
        ServeurPop3Scripte serveur({"S: +OK pret\nC: USER jean\nPAUSE\nS: +OK"});
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        saisirCompteLocal(ctx.comptes(), "Essai", "Aucune", serveur.port());
        cliquer(ctx.comptes(), "Tester");
        QTRY_COMPARE(serveur.recu(0), QByteArray("USER jean\r\n"));

        ctx.options.reset();

        QCOMPARE(QApplication::overrideCursor(), nullptr);
        // The test is abandoned: its connection closes and nothing is said.
        QTRY_VERIFY(serveur.connexionFermee(0));
        QVERIFY(ctx.env.dialogues.messages.isEmpty());
    }

    void confianceAccordee_data()
    {
        QTest::addColumn<QString>("serveurEnregistre");
        QTest::addColumn<bool>("enregistree");
        QTest::newRow("compte enregistre avec ce serveur") << "127.0.0.1" << true;
        QTest::newRow("compte enregistre avec un autre serveur") << "localhost" << false;
        QTest::newRow("compte pas encore enregistre") << "" << false;
    }

    void confianceAccordee()
    {
        QFETCH(QString, serveurEnregistre);
        QFETCH(bool, enregistree);
        CertificatsTest certificats;
        QVERIFY2(certificats.valide(), qPrintable(certificats.erreur()));
        ServeurPop3Scripte serveur({sessionJusquAuNombre(2), sessionJusquAuNombre(2)});
        serveur.setChiffrement(certificats.serveurAutoSigne(), true);
        const QString port = QString::number(serveur.port());
        const QByteArray section = enCrLf("[Local]\nserveur=" + serveurEnregistre.toLatin1()
                                          + "\nutilisateur=jean\npasse=secret\nurl=\nverification=OUI\n"
                                            "securite=SSL\nport=" + port.toLatin1() + "\nempreinte=\n");
        Contexte ctx(serveurEnregistre.isEmpty() ? comptesFixture() : section);
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        // A saved account is shown and its server typed over; a new one is typed in full.
        if (serveurEnregistre.isEmpty())
            saisirCompteLocal(page, "Local", "SSL/TLS", serveur.port());
        else
            saisir(page.txtComptes[PageComptes::Serveur], "127.0.0.1");
        saisir(page.txtComptes[PageComptes::Passe], "secret");
        const QByteArray avant = ctx.env.lireComptes();
        ctx.env.dialogues.reponses.enqueue(true);

        cliquer(page, "Tester");

        QTRY_COMPARE(ctx.env.dialogues.messages.size(), 2);
        const QString empreinte = empreinteAffichee(CertificatsTest::empreinte(certificats.serveurAutoSigne()));
        const QString question = ctx.env.dialogues.messages.first().texte;
        QVERIFY2(question.startsWith("Le certificat du serveur [127.0.0.1] a été refusé :\r\n"),
                 qPrintable(question));
        QVERIFY2(question.contains("\r\nEmpreinte SHA-256 : " + empreinte + "\r\n"), qPrintable(question));
        QVERIFY(question.endsWith("\r\n" + QuestionConfiance));
        QCOMPARE(ctx.env.dialogues.messages.first().icone, Dialogues::Icone::Question);
        QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <Local> répond : 2 messages reçus."));
        QCOMPARE(serveur.nombreConnexions(), 2);
        // Nothing of the account went to the refused server.
        QCOMPARE(serveur.recu(0), QByteArray());
        QCOMPARE(QApplication::overrideCursor(), nullptr);

        QString stockee = empreinte;
        stockee.remove(QLatin1Char(':'));
        QByteArray attendu = avant;
        if (enregistree)
            attendu.replace("empreinte=\r\n", "empreinte=" + stockee.toLatin1() + "\r\n");
        QCOMPARE(ctx.env.lireComptes(), attendu);

        // The page holds the trust for the server typed: saving the account keeps it.
        cliquer(page, serveurEnregistre.isEmpty() ? "Ajouter" : "Modifier");
        QCOMPARE(ctx.env.comptes.LireIni("Local", "empreinte"), stockee);
    }

    void testerAvecLaConfianceEnregistree_data()
    {
        QTest::addColumn<QString>("serveurEnregistre");
        QTest::addColumn<QString>("message");
        QTest::newRow("meme serveur") << "127.0.0.1" << "Le compte <Local> répond : 2 messages reçus.";
        QTest::newRow("serveur change") << "localhost" << "";
    }

    void testerAvecLaConfianceEnregistree()
    {
        QFETCH(QString, serveurEnregistre);
        QFETCH(QString, message);
        CertificatsTest certificats;
        QVERIFY2(certificats.valide(), qPrintable(certificats.erreur()));
        ServeurPop3Scripte serveur({sessionJusquAuNombre(2)});
        serveur.setChiffrement(certificats.serveurAutoSigne(), true);
        const QByteArray empreinte = CertificatsTest::empreinte(certificats.serveurAutoSigne()).toHex();
        Contexte ctx(enCrLf("[Local]\nserveur=" + serveurEnregistre.toLatin1()
                            + "\nutilisateur=jean\npasse=secret\nurl=\nverification=OUI\nsecurite=SSL\nport="
                            + QByteArray::number(serveur.port()) + "\nempreinte=" + empreinte + "\n"));
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        saisir(page.txtComptes[PageComptes::Serveur], "127.0.0.1");
        saisir(page.txtComptes[PageComptes::Passe], "secret");

        cliquer(page, "Tester");

        // The trust stored for the account goes with its own server only.
        QTRY_COMPARE(ctx.env.dialogues.messages.size(), 1);
        if (message.isEmpty())
            QVERIFY(ctx.env.dialogues.dernierTexte().endsWith(QuestionConfiance));
        else
            QCOMPARE(ctx.env.dialogues.dernierTexte(), message);
        QCOMPARE(serveur.nombreConnexions(), 1);
    }

    void confianceRefusee()
    {
        CertificatsTest certificats;
        QVERIFY2(certificats.valide(), qPrintable(certificats.erreur()));
        ServeurPop3Scripte serveur({sessionJusquAuNombre(2), sessionJusquAuNombre(2)});
        serveur.setChiffrement(certificats.serveurAutoSigne(), true);
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        saisirCompteLocal(page, "Local", "SSL/TLS", serveur.port());
        const Ecrits avant = ctx.ecrits();

        cliquer(page, "Tester");

        QTRY_COMPARE(ctx.env.dialogues.messages.size(), 1);
        QVERIFY(ctx.env.dialogues.dernierTexte().endsWith(QuestionConfiance));
        QTRY_VERIFY(page.cmdTester->isEnabled());
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        QCOMPARE(serveur.nombreConnexions(), 1);
        VERIFIER_RIEN_ECRIT(ctx, avant);
        // No trust was given: the account is saved without any.
        cliquer(page, "Ajouter");
        QCOMPARE(ctx.env.comptes.LireIni("Local", "empreinte"), QString());
    }

    void descriptionDuCertificat_data()
    {
        QTest::addColumn<QList<QSslError::SslError>>("erreurs");
        QTest::addColumn<bool>("empreinteDifferente");
        QTest::addColumn<QStringList>("raisons");
        const QString autorite =
            QStringLiteral("il n'est pas garanti par une autorité de certification reconnue par ce système");
        QTest::newRow("auto-signe") << QList{QSslError::SelfSignedCertificate} << false
                                    << QStringList{"il est signé par le serveur lui-même (certificat auto-signé)"};
        QTest::newRow("autorite inconnue, une raison pour deux erreurs")
            << QList{QSslError::UnableToGetLocalIssuerCertificate, QSslError::UnableToVerifyFirstCertificate}
            << false << QStringList{autorite};
        QTest::newRow("chaine auto-signee") << QList{QSslError::SelfSignedCertificateInChain} << false
                                            << QStringList{autorite};
        QTest::newRow("pas de confiance") << QList{QSslError::CertificateUntrusted} << false
                                          << QStringList{autorite};
        QTest::newRow("expire et autre nom")
            << QList{QSslError::CertificateExpired, QSslError::HostNameMismatch} << false
            << QStringList{"il a expiré", "il n'est pas établi pour le nom [127.0.0.1]"};
        QTest::newRow("pas encore valable") << QList{QSslError::CertificateNotYetValid} << false
                                            << QStringList{"il n'est pas encore valable"};
        QTest::newRow("revoque") << QList{QSslError::CertificateRevoked} << false
                                 << QStringList{"il a été révoqué par son autorité"};
        QTest::newRow("autre erreur") << QList{QSslError::CertificateSignatureFailed} << false
                                      << QStringList{QSslError(QSslError::CertificateSignatureFailed).errorString()};
        QTest::newRow("seulement une autre empreinte")
            << QList<QSslError::SslError>{} << true
            << QStringList{"il n'est pas celui auquel vous avez fait confiance pour ce compte"};
        QTest::newRow("auto-signe et autre empreinte")
            << QList{QSslError::SelfSignedCertificate} << true
            << QStringList{"il est signé par le serveur lui-même (certificat auto-signé)",
                           "il n'est pas celui auquel vous avez fait confiance pour ce compte"};
    }

    void descriptionDuCertificat()
    {
        QFETCH(QList<QSslError::SslError>, erreurs);
        QFETCH(bool, empreinteDifferente);
        QFETCH(QStringList, raisons);
        CertificatsTest certificats;
        QVERIFY2(certificats.valide(), qPrintable(certificats.erreur()));
        const QSslCertificate certificat = certificats.serveurLocal().localCertificate();
        CertificatRefuse refus{certificat, {}, empreinteDifferente};
        for (const QSslError::SslError erreur : erreurs)
            refus.erreurs.append(QSslError(erreur, certificat));

        const QStringList lignes = DescriptionCertificat::question(refus, "127.0.0.1").split("\r\n");

        QStringList attendues = {"Le certificat du serveur [127.0.0.1] a été refusé :"};
        for (const QString &raison : raisons)
            attendues.append("- " + raison);
        attendues += QStringList{"", "Délivré à : localhost", "Délivré par : Autorite de test Vigipost"};
        QCOMPARE(lignes.mid(0, attendues.size()), attendues);
        const QStringList fin = lignes.mid(attendues.size());
        QCOMPARE(fin.size(), 4);
        // The test certificates are valid for 30 days from the day they are made.
        const QRegularExpressionMatch validite =
            QRegularExpression("^Valable du (\\d\\d/\\d\\d/\\d{4}) au (\\d\\d/\\d\\d/\\d{4})$").match(fin[0]);
        QVERIFY2(validite.hasMatch(), qPrintable(fin[0]));
        const QDate debut = QDate::fromString(validite.captured(1), "dd/MM/yyyy");
        QCOMPARE(debut.daysTo(QDate::fromString(validite.captured(2), "dd/MM/yyyy")), 30);
        QVERIFY(qAbs(debut.daysTo(QDate::currentDate())) <= 1);
        QCOMPARE(fin[1], "Empreinte SHA-256 : " + empreinteAffichee(certificat.digest(QCryptographicHash::Sha256)));
        QCOMPARE(fin.mid(2), QStringList({"", QuestionConfiance}));
    }

    void nomsTrompeursEchappes_data()
    {
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QString>("affiche");
        QTest::newRow("fausse ligne et texte retourné")
            << QString::fromUtf8("serveur\nDélivré par : faux\u202Elanif")
            << QString::fromUtf8("serveur\\u000ADélivré par : faux\\u202Elanif");
        QTest::newRow("retour chariot, tabulation, suppression")
            << QString::fromUtf8("a\rb\tc\x7f") << QString::fromUtf8("a\\u000Db\\u0009c\\u007F");
        QTest::newRow("commandes C1") << QString::fromUtf8("a\u0085b\u009Bc") << QString::fromUtf8("a\\u0085b\\u009Bc");
        QTest::newRow("séparateurs de ligne et de paragraphe")
            << QString::fromUtf8("a\u2028b\u2029c") << QString::fromUtf8("a\\u2028b\\u2029c");
        QTest::newRow("marques de direction")
            << QString::fromUtf8("\u061C\u200E\u200F") << QString::fromUtf8("\\u061C\\u200E\\u200F");
        QTest::newRow("enchâssements et isolats")
            << QString::fromUtf8("\u202A\u202B\u202C\u202D\u2066\u2067\u2068\u2069")
            << QString::fromUtf8("\\u202A\\u202B\\u202C\\u202D\\u2066\\u2067\\u2068\\u2069");
        // Names in any script stay as they are, joiners and the characters around the ranges too.
        QTest::newRow("écritures ordinaires") << QString::fromUtf8("Société Générale \u05E9\u05DC\u05D5\u05DD 例え")
                                              << QString::fromUtf8("Société Générale \u05E9\u05DC\u05D5\u05DD 例え");
        QTest::newRow("voisins des plages") << QString::fromUtf8("~\u00A0\u200D\u2027\u202F\u2065\u206A")
                                            << QString::fromUtf8("~\u00A0\u200D\u2027\u202F\u2065\u206A");
    }

    // A certificate's names cannot add lines to the question nor turn what follows them around:
    // such characters are shown as \uXXXX.
    void nomsTrompeursEchappes()
    {
        QFETCH(QString, nom);
        QFETCH(QString, affiche);
        QTemporaryDir dossier;
        QVERIFY(dossier.isValid());
        const QSslCertificate certificat = certificatNomme(nom, dossier.path());
        QVERIFY(!certificat.isNull());
        QCOMPARE(certificat.subjectDisplayName(), nom);
        const CertificatRefuse refus{certificat, {QSslError(QSslError::SelfSignedCertificate, certificat)}, false};

        const QStringList lignes = DescriptionCertificat::question(refus, "127.0.0.1").split("\r\n");

        QCOMPARE(lignes.size(), 9);
        QCOMPARE(lignes.mid(3, 2), QStringList({"Délivré à : " + affiche, "Délivré par : " + affiche}));
        QVERIFY(lignes[5].startsWith("Valable du "));
    }
    // "Se connecter…" serves only an account that signs in by authorization at a provider with
    // authorization settings: found by the search, or read from the account's keys.
    void boutonConnecter()
    {
        ServeurAutorisationTest serveur;
        QByteArray comptes = comptesFixture();
        comptes += enCrLf("[Autorise]\nserveur=imap.essai.exemple\nutilisateur=jean@essai.exemple\npasse=\n"
                          "verification=OUI\nsecurite=SSL\nport=993\nempreinte=\nprotocole=IMAP\n"
                          "authentification=OAUTH2\nfournisseur=essai\n"
                          "[Disparu]\nserveur=imap.disparu.exemple\nutilisateur=jean\npasse=\nverification=OUI\n"
                          "securite=SSL\nport=993\nempreinte=\nprotocole=IMAP\nauthentification=OAUTH2\n"
                          "fournisseur=disparu\n");
        Contexte ctx(comptes);
        installerFournisseurEssai(ctx, serveur);
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        QVERIFY(!page.cmdConnecter->isEnabled());
        QVERIFY(page.txtComptes[PageComptes::Passe]->isEnabled());
        QCOMPARE(page.lblAutorisation->text(), QString());

        page.selectionner(page.nomsComptes().indexOf(QStringLiteral("Autorise")));
        QVERIFY(page.cmdConnecter->isEnabled());
        QVERIFY(!page.txtComptes[PageComptes::Passe]->isEnabled());
        QCOMPARE(page.lblAutorisation->text(), QStringLiteral("Connexion par autorisation chez Essai."));
        // No password is asked for: the account can be saved and tested as it is.
        QVERIFY(page.cmdComptes[PageComptes::Ajouter]->isEnabled());
        QVERIFY(page.cmdTester->isEnabled());

        page.selectionner(page.nomsComptes().indexOf(QStringLiteral("Disparu")));
        QVERIFY(!page.cmdConnecter->isEnabled());
        QCOMPARE(page.lblAutorisation->text(),
                 QStringLiteral("Connexion par autorisation chez disparu, absent de la table des fournisseurs."));

        page.selectionner(0);
        QVERIFY(!page.cmdConnecter->isEnabled());
        QVERIFY(page.txtComptes[PageComptes::Passe]->isEnabled());
        QCOMPARE(page.lblAutorisation->text(), QString());

        QVERIFY(rechercherEssai(ctx));
        QCOMPARE(page.txtComptes[PageComptes::Passe]->text(), QString());
        QVERIFY(!page.txtComptes[PageComptes::Passe]->isEnabled());
        page.selectionner(-1);
        QVERIFY(!page.cmdConnecter->isEnabled());
        QVERIFY(page.txtComptes[PageComptes::Passe]->isEnabled());
    }

    // Without a client id for the provider, the button says what to do and nothing starts.
    void connecterSansIdentifiant()
    {
        PageEnAutorisation essai(false, QString());
        QVERIFY(essai.ouvrir());
        Contexte &ctx = essai.ctx;
        const ServeurAutorisationTest &serveur = essai.serveur;
        const qsizetype messages = ctx.dialogues.messages.size();
        QTest::mouseClick(ctx.comptes().cmdConnecter, Qt::LeftButton);
        QCOMPARE(ctx.dialogues.messages.size(), messages + 1);
        QCOMPARE(ctx.dialogues.dernierTexte(),
                 QStringLiteral("Cette installation de Vigipost n'a pas d'identifiant d'application pour Essai : "
                                "consultez l'aide."));
        QVERIFY(!ctx.comptes().findChild<DialogueAutorisation *>());
        QVERIFY(serveur.requetes().isEmpty());
    }

    // The device grant from the page: the dialog shows the page and the code, opens the one and
    // copies the other; once the user approved, the page holds the refresh token without showing
    // it, and saving the account puts it where the passwords go.
    void connecterParAppareil_data()
    {
        QTest::addColumn<bool>("trousseau");
        QTest::newRow("fichier") << false;
        QTest::newRow("trousseau") << true;
    }

    void connecterParAppareil()
    {
        QFETCH(bool, trousseau);
        QMap<QString, QString> reglages = reglagesPremierDemarrage();
        reglages.insert(QStringLiteral("trousseau"), trousseau ? QStringLiteral("1") : QStringLiteral("0"));
        PageEnAutorisation essai(false, std::nullopt, reglages);
        QVERIFY(essai.ouvrir());
        Contexte &ctx = essai.ctx;
        ServeurAutorisationTest &serveur = essai.serveur;
        PageComptes &page = essai.page();
        QTest::mouseClick(page.cmdConnecter, Qt::LeftButton);
        QPointer<DialogueAutorisation> dialogue = page.findChild<DialogueAutorisation *>();
        QVERIFY(dialogue && dialogue->isVisible() && dialogue->appareil);
        QSignalSpy acceptee(dialogue, &QDialog::accepted);
        QTRY_VERIFY(!dialogue->txtCode->text().isEmpty());
        QCOMPARE(dialogue->txtCode->text(), serveur.dernierCodeUtilisateur());
        QCOMPARE(dialogue->txtAdresse->text(), serveur.adresse(QStringLiteral("/verifier")).toString());
        QCOMPARE(dialogue->lblEtat->text(), QStringLiteral("En attente de votre accord…"));
        QCOMPARE(serveur.requetes().constFirst().champs.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded),
                 QStringLiteral("courrier.imap hors_ligne"));
        QTest::mouseClick(dialogue->cmdOuvrir, Qt::LeftButton);
        QCOMPARE(ctx.env.bureau.ouvertures.last(), serveur.adresse(QStringLiteral("/verifier")));
        QTest::mouseClick(dialogue->cmdCopier, Qt::LeftButton);
        QCOMPARE(QGuiApplication::clipboard()->text(), serveur.dernierCodeUtilisateur());

        serveur.approuverAppareil(serveur.dernierCodeUtilisateur(), QStringLiteral("trois"));
        dialogue->appareil->interroger();
        QTRY_VERIFY(!dialogue);
        QCOMPARE(acceptee.size(), 1);
        QCOMPARE(page.lblAutorisation->text(),
                 QStringLiteral("Vigipost est autorisé chez Essai : enregistrez le compte (Ajouter ou Modifier)."));
        const QString jeton = QStringLiteral("rafraichissement-%1-").arg(serveur.port());
        for (const QString &texte : textesAffiches(*ctx.options))
            QVERIFY2(!texte.contains(jeton), qPrintable(texte));

        // Saved, the account signs in by authorization with that token and keeps no password.
        QTest::mouseClick(page.cmdComptes[PageComptes::Modifier], Qt::LeftButton);
        QTRY_COMPARE(ctx.dialogues.dernierTexte(), QStringLiteral("Le compte <Perso> a été modifié."));
        const Compte perso = ctx.env.comptes.compte(QStringLiteral("Perso"));
        const auto cle = [&ctx](const char *nom) {
            return ctx.env.comptes.LireIni(QStringLiteral("Perso"), QString::fromLatin1(nom));
        };
        QCOMPARE(cle("authentification"), QStringLiteral("OAUTH2"));
        QCOMPARE(cle("fournisseur"), QStringLiteral("essai"));
        QCOMPARE(perso.passe, QString());
        QCOMPARE(perso.serveur, QStringLiteral("imap.essai.exemple"));
        const QString cleTrousseau = CleTrousseau(perso) + QStringLiteral("|jeton");
        if (trousseau) {
            QCOMPARE(cle("jeton"), QString());
            QTRY_VERIFY(ctx.env.trousseau.entrees.contains(cleTrousseau));
            QVERIFY(serveur.jetonRafraichissementValide(ctx.env.trousseau.entrees.value(cleTrousseau)));
        } else {
            QVERIFY(serveur.jetonRafraichissementValide(cle("jeton")));
            QVERIFY(!ctx.env.trousseau.entrees.contains(cleTrousseau));
        }
        // Shown again from the file: authorization, nothing of the token.
        QVERIFY(page.cmdConnecter->isEnabled());
        QCOMPARE(page.lblAutorisation->text(), QStringLiteral("Connexion par autorisation chez Essai."));
        for (const QString &texte : textesAffiches(*ctx.options))
            QVERIFY2(!texte.contains(jeton), qPrintable(texte));
    }

    // The code grant from the page, where the provider has no device grant: the browser opens on
    // the provider's page; the test plays it, and the page holds the token.
    void connecterParNavigateur()
    {
        PageEnAutorisation essai(true);
        QVERIFY(essai.ouvrir());
        Contexte &ctx = essai.ctx;
        PageComptes &page = essai.page();
        QTest::mouseClick(page.cmdConnecter, Qt::LeftButton);
        QPointer<DialogueAutorisation> dialogue = page.findChild<DialogueAutorisation *>();
        QVERIFY(dialogue && dialogue->isVisible() && dialogue->navigateur);
        QSignalSpy acceptee(dialogue, &QDialog::accepted);
        QVERIFY(!dialogue->txtCode->isVisible());
        QCOMPARE(dialogue->lblEtat->text(), QStringLiteral("En attente de votre accord…"));
        QCOMPARE(ctx.env.bureau.ouvertures.size(), 1);
        const QUrl pageFournisseur = ctx.env.bureau.ouvertures.last();
        QCOMPARE(pageFournisseur.path(), QStringLiteral("/autoriser"));
        // Opened again, the page is the very same, its encoded query included.
        QTest::mouseClick(dialogue->cmdOuvrir, Qt::LeftButton);
        QCOMPARE(ctx.env.bureau.ouvertures.size(), 2);
        QCOMPARE(ctx.env.bureau.ouvertures.last().toString(QUrl::FullyEncoded),
                 pageFournisseur.toString(QUrl::FullyEncoded));
        // The window that asked is gone by the time the page reaches the browser.
        QVERIFY(naviguer(pageFournisseur).contains(QStringLiteral("Vigipost est autorisé.")));
        QTRY_VERIFY(!dialogue);
        QCOMPARE(acceptee.size(), 1);
        QCOMPARE(page.lblAutorisation->text(),
                 QStringLiteral("Vigipost est autorisé chez Essai : enregistrez le compte (Ajouter ou Modifier)."));
        for (const QString &texte : textesAffiches(*ctx.options))
            QVERIFY2(!texte.contains(QStringLiteral("rafraichissement-")), qPrintable(texte));
    }

    // A refusal shows in the dialog's status line, which then only closes; Annuler stops the
    // approval under way, and the page holds nothing either way.
    void connexionRefuseeOuAnnulee_data()
    {
        QTest::addColumn<bool>("annuler");
        QTest::newRow("refusée") << false;
        QTest::newRow("annulée") << true;
    }

    void connexionRefuseeOuAnnulee()
    {
        QFETCH(bool, annuler);
        PageEnAutorisation essai;
        QVERIFY(essai.ouvrir());
        ServeurAutorisationTest &serveur = essai.serveur;
        PageComptes &page = essai.page();
        const QString texteAvant = page.lblAutorisation->text();
        QTest::mouseClick(page.cmdConnecter, Qt::LeftButton);
        QPointer<DialogueAutorisation> dialogue = page.findChild<DialogueAutorisation *>();
        QVERIFY(dialogue);
        QTRY_VERIFY(!dialogue->txtCode->text().isEmpty());
        AutorisationAppareil *appareil = dialogue->appareil;
        if (annuler) {
            QTest::mouseClick(dialogue->cmdAnnuler, Qt::LeftButton);
            QVERIFY(!appareil->enCours());
            QVERIFY(!appareil->interrogationPrevue());
            QTRY_VERIFY(!dialogue);
        } else {
            serveur.refuserAppareil(serveur.dernierCodeUtilisateur());
            appareil->interroger();
            QTRY_COMPARE(dialogue->lblEtat->text(), QStringLiteral("L'autorisation a été refusée."));
            // The service's words, and the provider's name, are shown as they are, never as markup.
            QCOMPARE(dialogue->lblEtat->textFormat(), Qt::PlainText);
            QCOMPARE(page.lblAutorisation->textFormat(), Qt::PlainText);
            QCOMPARE(dialogue->cmdAnnuler->text(), QStringLiteral("Fermer"));
            QVERIFY(!dialogue->cmdOuvrir->isEnabled());
            QVERIFY(dialogue->isVisible());
            QTest::mouseClick(dialogue->cmdAnnuler, Qt::LeftButton);
            QTRY_VERIFY(!dialogue);
        }
        QCOMPARE(page.lblAutorisation->text(), texteAvant);
        QCOMPARE(serveur.nombreDemandes(QString::fromLatin1(ServeurAutorisationTest::GrantAppareil)), annuler ? 0 : 1);
    }

    // A token never crosses in clear: an account signed in by authorization is not saved
    // without security.
    void autorisationSansSecuriteRefusee()
    {
        PageEnAutorisation essai;
        QVERIFY(essai.ouvrir());
        Contexte &ctx = essai.ctx;
        PageComptes &page = essai.page();
        page.cboSecurite->setCurrentIndex(2);
        const Ecrits avant = ctx.ecrits();
        QTest::mouseClick(page.cmdComptes[PageComptes::Modifier], Qt::LeftButton);
        QCOMPARE(ctx.dialogues.dernierTexte(),
                 QStringLiteral("Un compte connecté par autorisation doit choisir SSL/TLS ou STARTTLS : son jeton ne "
                                "circule jamais en clair."));
        VERIFIER_RIEN_ECRIT(ctx, avant);
    }
    // Removing an account signed in by authorization removes its refresh token too, from the file
    // or from the keyring.
    void suppressionOublieAutorisation_data()
    {
        QTest::addColumn<bool>("trousseau");
        QTest::newRow("fichier") << false;
        QTest::newRow("trousseau") << true;
    }

    void suppressionOublieAutorisation()
    {
        QFETCH(bool, trousseau);
        QByteArray comptes = comptesFixture();
        comptes += enCrLf("[Autorise]\nserveur=imap.essai.exemple\nutilisateur=jean@essai.exemple\npasse=\n"
                          "verification=OUI\nsecurite=SSL\nport=993\nempreinte=\nprotocole=IMAP\n"
                          "authentification=OAUTH2\nfournisseur=essai\njeton=")
                   + (trousseau ? QByteArray() : QByteArray("jeton-secret")) + "\r\n";
        QMap<QString, QString> reglages = reglagesPremierDemarrage();
        reglages.insert(QStringLiteral("trousseau"), trousseau ? QStringLiteral("1") : QStringLiteral("0"));
        Contexte ctx(comptes, reglages);
        const Compte autorise = ctx.env.comptes.compte(QStringLiteral("Autorise"));
        const QString cleJeton = CleTrousseau(autorise) + QStringLiteral("|jeton");
        if (trousseau)
            ctx.env.trousseau.entrees.insert(cleJeton, QStringLiteral("jeton-secret"));
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        page.selectionner(page.nomsComptes().indexOf(QStringLiteral("Autorise")));
        ctx.env.dialogues.reponses.enqueue(true);
        QTest::mouseClick(page.cmdComptes[PageComptes::Supprimer], Qt::LeftButton);
        QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <Autorise> a été supprimé."));
        QVERIFY(!ctx.env.lireComptes().contains("jeton-secret"));
        QTRY_VERIFY(!ctx.env.trousseau.entrees.contains(cleJeton));
    }

    // An account whose secret the keyring keeps, modified under the same name, server and user to
    // sign in the other way: the secret it no longer uses leaves the keyring, the new one is kept.
    void secretInutileOublie_data()
    {
        QTest::addColumn<bool>("versAutorisation");
        QTest::newRow("mot de passe vers autorisation") << true;
        QTest::newRow("autorisation vers mot de passe") << false;
    }

    void secretInutileOublie()
    {
        QFETCH(bool, versAutorisation);
        QByteArray comptes = comptesFixture();
        comptes += enCrLf(versAutorisation
                              ? "[Change]\nserveur=imap.essai.exemple\nutilisateur=jean@essai.exemple\npasse=\n"
                                "verification=OUI\nsecurite=SSL\nport=993\nempreinte=\nprotocole=IMAP\n"
                              : "[Change]\nserveur=imap.libre.exemple\nutilisateur=jean@libre.exemple\npasse=\n"
                                "verification=OUI\nsecurite=SSL\nport=993\nempreinte=\nprotocole=IMAP\n"
                                "authentification=OAUTH2\nfournisseur=essai\njeton=\n");
        QMap<QString, QString> reglages = reglagesPremierDemarrage();
        reglages.insert(QStringLiteral("trousseau"), QStringLiteral("1"));
        ServeurAutorisationTest serveur;
        Contexte ctx(comptes, reglages);
        installerFournisseurEssai(ctx, serveur);
        // Beside Essai, a provider that takes passwords.
        QFile fichier(QDir(ctx.env.dossiers.documents).filePath(QStringLiteral("fournisseurs.json")));
        QVERIFY(fichier.open(QIODevice::ReadWrite));
        QJsonObject racine = QJsonDocument::fromJson(fichier.readAll()).object();
        QJsonArray liste = racine.value(QStringLiteral("fournisseurs")).toArray();
        liste.append(QJsonObject{{QStringLiteral("id"), QStringLiteral("libre")},
                                 {QStringLiteral("nom"), QStringLiteral("Libre")},
                                 {QStringLiteral("domaines"), QJsonArray{QStringLiteral("libre.exemple")}},
                                 {QStringLiteral("imap"), QJsonObject{{QStringLiteral("serveur"), QStringLiteral("imap.libre.exemple")},
                                                                      {QStringLiteral("port"), 993},
                                                                      {QStringLiteral("securite"), QStringLiteral("SSL")},
                                                                      {QStringLiteral("utilisateur"), QStringLiteral("%EMAILADDRESS%")}}}});
        racine.insert(QStringLiteral("fournisseurs"), liste);
        fichier.resize(0);
        fichier.write(QJsonDocument(racine).toJson());
        fichier.close();
        const Compte change = ctx.env.comptes.compte(QStringLiteral("Change"));
        const QString cleAbandonnee = versAutorisation ? CleTrousseau(change) : CleJetonTrousseau(change);
        ctx.env.trousseau.entrees.insert(cleAbandonnee, QStringLiteral("secret-d-avant"));
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        page.selectionner(page.nomsComptes().indexOf(QStringLiteral("Change")));
        saisir(page.rechercheCompte->txtAdresse, change.utilisateur);
        QTest::mouseClick(page.rechercheCompte->cmdRechercher, Qt::LeftButton);
        QTRY_VERIFY(!page.rechercheCompte->enCours());
        QCOMPARE(page.cmdConnecter->isEnabled(), versAutorisation);
        if (!versAutorisation)
            saisir(page.txtComptes[PageComptes::Passe], QStringLiteral("nouveau"));
        QTest::mouseClick(page.cmdComptes[PageComptes::Modifier], Qt::LeftButton);
        QTRY_COMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <Change> a été modifié."));
        const Compte modifie = ctx.env.comptes.compte(QStringLiteral("Change"));
        QCOMPARE(CleTrousseau(modifie), CleTrousseau(change));
        QCOMPARE(modifie.authentification, versAutorisation ? QStringLiteral("OAUTH2") : QStringLiteral("PASSE"));
        QTRY_VERIFY(!ctx.env.trousseau.entrees.contains(cleAbandonnee));
        if (!versAutorisation)
            QCOMPARE(ctx.env.trousseau.entrees.value(CleTrousseau(modifie)), QStringLiteral("nouveau"));
    }

    // Another server or user for an account whose approval the keyring keeps: the refresh token
    // moves to the account's new key, and leaves the old one only once stored; a keyring that
    // refuses it keeps the old entry and says so.
    void autorisationSuitLeCompte_data()
    {
        QTest::addColumn<bool>("refus");
        QTest::newRow("deplacee") << false;
        QTest::newRow("trousseau qui refuse") << true;
    }

    void autorisationSuitLeCompte()
    {
        QFETCH(bool, refus);
        QByteArray comptes = comptesFixture();
        comptes += enCrLf("[Autorise]\nserveur=imap.essai.exemple\nutilisateur=jean@essai.exemple\npasse=\n"
                          "verification=OUI\nsecurite=SSL\nport=993\nempreinte=\nprotocole=IMAP\n"
                          "authentification=OAUTH2\nfournisseur=essai\njeton=\n");
        QMap<QString, QString> reglages = reglagesPremierDemarrage();
        reglages.insert(QStringLiteral("trousseau"), QStringLiteral("1"));
        ServeurAutorisationTest serveur;
        Contexte ctx(comptes, reglages);
        installerFournisseurEssai(ctx, serveur);
        Compte autorise = ctx.env.comptes.compte(QStringLiteral("Autorise"));
        const QString ancienneCle = CleJetonTrousseau(autorise);
        autorise.serveur = QStringLiteral("imap2.essai.exemple");
        const QString nouvelleCle = CleJetonTrousseau(autorise);
        ctx.env.trousseau.entrees.insert(ancienneCle, QStringLiteral("jeton-secret"));
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        page.selectionner(page.nomsComptes().indexOf(QStringLiteral("Autorise")));
        saisir(page.txtComptes[PageComptes::Serveur], autorise.serveur);
        if (refus)
            ctx.env.trousseau.ecrituresRefusees.insert(nouvelleCle);
        QTest::mouseClick(page.cmdComptes[PageComptes::Modifier], Qt::LeftButton);
        QCOMPARE(ctx.env.comptes.LireIni(QStringLiteral("Autorise"), CleCompte::Serveur), autorise.serveur);
        QCOMPARE(ctx.env.comptes.LireIni(QStringLiteral("Autorise"), CleCompte::Jeton), QString());
        if (refus) {
            QTRY_VERIFY(ctx.env.dialogues.dernierTexte().startsWith(
                QStringLiteral("L'autorisation du compte <Autorise> n'a pas pu suivre le compte dans le trousseau (")));
            QCOMPARE(ctx.env.trousseau.entrees.value(ancienneCle), QStringLiteral("jeton-secret"));
            QVERIFY(!ctx.env.trousseau.entrees.contains(nouvelleCle));
        } else {
            QTRY_VERIFY(!ctx.env.trousseau.entrees.contains(ancienneCle));
            QCOMPARE(ctx.env.trousseau.entrees.value(nouvelleCle), QStringLiteral("jeton-secret"));
            QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <Autorise> a été modifié."));
        }
    }
};

QTEST_MAIN(TestPageComptes)
#include "tst_pagecomptes.moc"
