/*
 * Drives the accounts page of the options window with simulated clicks and typing, then checks its
 * fields, buttons, message boxes and the bytes of the accounts file. Each test builds a Contexte,
 * opens it, and works on ctx.comptes(). Message boxes go to a fake that records each text, icon
 * and title, and that answers questions from the reponses queue, which must be filled before the
 * click that asks. In the file, each account is a CRLF section with the keys serveur, utilisateur,
 * passe, url and verification, and a deleted account keeps its section with those values emptied.
 * DialoguesTemoin records the name box at the moment each box opens, to pin the order of the
 * page's steps.
 */
#include "tests/options/ContexteOptions.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QStyleOptionFrame>

using namespace Options;

namespace {

// The lines that adding Maison appends, in the order of the writes.
const QByteArray SectionMaison = "[Maison]\r\n"
                                 "serveur=pop.maison.exemple.fr\r\n"
                                 "utilisateur=jean.dupont@exemple.fr\r\n"
                                 "passe=\" mot de passe\"\r\n"
                                 "url=\r\n"
                                 "verification=OUI\r\n";

const QString Maison = QStringLiteral("Maison");

// The message boxes' fake that notes what the name box showed while each box was open.
class DialoguesTemoin : public FauxDialogues
{
public:
    // The name box is read before the box is forwarded, so the record shows what the user could
    // see while reading it.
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

    // Must be set before any message box opens, because noter reads it without a null check.
    QLineEdit *nom = nullptr;
    // One entry per box shown, in the order the boxes opened.
    QStringList nomsVus;

private:
    void noter() { nomsVus.append(nom->text()); }
};

}

class TestPageComptes : public QObject
{
    Q_OBJECT

private:
    // The row is chosen by a real mouse click on the centre of its rectangle in the viewport, so
    // the page receives the selection the way a user's click delivers it.
    static void cliquerEntree(QListWidget *liste, int ligne)
    {
        const QRect zone = liste->visualItemRect(liste->item(ligne));
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, {}, zone.center());
    }

    // Entry i goes to txtComptes[i], in the order name, server, user, password, URL. A shorter
    // list leaves the remaining fields as they are.
    static void remplir(PageComptes &page, const QStringList &champs)
    {
        for (int champ = 0; champ < champs.size(); ++champ)
            saisir(page.txtComptes[champ], champs[champ]);
    }

    // The five field texts in the same order, so a whole account can be compared with one list.
    static QStringList champs(const PageComptes &page)
    {
        QStringList textes;
        for (const QLineEdit *champ : page.txtComptes)
            textes.append(champ->text());
        return textes;
    }

private Q_SLOTS:
    void ouvertureSelectionneLePremierCompte()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        // The fixture also has an [Ancien] section whose values are all empty. That section is not
        // listed, so only sections that hold an account appear.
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
        // The fixture's password for Perso is "secret", six characters, so the box must show
        // exactly six asterisks.
        QCOMPARE(passe->style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, &option, passe), int('*'));
        QCOMPARE(passe->displayText(), QString(6, QLatin1Char('*')));
    }

    void choisirUnCompteRemplitLesChamps()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        // Row 1 is Travail, whose URL is empty in the fixture, so the button that erases the URL
        // turns off.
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
        // A field holding only blanks counts as empty. Blanking any of the four required fields
        // disables Ajouter, while the URL is optional. The erase-URL button follows whether the
        // URL has non-blank text: "   " gives false, and any other text gives true.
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
        QCOMPARE(page.cmdSupprimerURL->isEnabled(), supprimerUrl);

        // A disabled "Ajouter" cannot be pressed: nothing is said and nothing written.
        const Ecrits avant = ctx.ecrits();
        // The click is made in every row, but only the rows where Ajouter is disabled check that
        // nothing was said or written.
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
        // Each row copies the valid entry and changes one field, so exactly one fault is present.
        const auto avec = [&valide](int champ, const QString &texte) {
            QStringList saisie = valide;
            saisie[champ] = texte;
            return saisie;
        };
        // "  pERSO " is trimmed and matches Perso without regard to case. The message quotes the
        // trimmed form, <pERSO>.
        QTest::newRow("nom existant a la casse pres")
            << avec(PageComptes::Nom, "  pERSO ")
            << "Impossible d'ajouter le compte <pERSO>. Celui-ci existe déjà.\r\nVeuillez choisir un autre nom."
            << int(PageComptes::Nom) << true;
        QTest::newRow("url incorrecte") << avec(PageComptes::Url, " www.exemple.fr ")
                                        << "L' URL associée au compte est incorrecte." << int(PageComptes::Url)
                                        << true;
        // In the file, [ and ] delimit section names and a leading semicolon marks a comment line,
        // so such names are refused.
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
        // The message names the field by its label (Nom, Serveur POP3, Mot de passe, URL
        // associée), not by its key in the file.
        const auto horsWindows1252 = [](const QString &zone) {
            return "La zone <" + zone + "> contient un caractère qui ne peut pas être enregistré dans le "
                   "fichier des comptes.\r\nVeuillez remplacer ce caractère.";
        };
        QTest::newRow("nom hors windows-1252") << avec(PageComptes::Nom, "Maison Ω") << horsWindows1252("Nom")
                                               << int(PageComptes::Nom) << true;
        QTest::newRow("serveur hors windows-1252")
            << avec(PageComptes::Serveur, "pop.ωmega.fr") << horsWindows1252("Serveur POP3")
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

        // A refusal gives exactly one information box titled Vigipost. The focus moves to the
        // faulty field with its whole text selected, and the list of accounts is unchanged.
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

    void ajoutEcritLesCinqClesDansLOrdre()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        // The bytes are read before the add, so the result can be checked as this snapshot
        // followed by exactly the new section.
        const QByteArray avant = ctx.env.lireComptes();
        // Blanks around the name, server and user are dropped; the password keeps its own.
        remplir(page, {"  Maison ", " pop.maison.exemple.fr  ", " jean.dupont@exemple.fr", " mot de passe", "   "});

        QTest::mouseClick(page.cmdComptes[PageComptes::Ajouter], Qt::LeftButton);

        QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <Maison> a été ajouté."));
        // The new section is appended after all existing bytes. The leading blank of " mot de
        // passe" survives, so the value is written between quotes. The URL "   " is written empty,
        // and verification is set to OUI.
        QCOMPARE(ctx.env.lireComptes(), avant + SectionMaison);
        QCOMPARE(page.nomsComptes(), QStringList({"Perso", "Travail", "Club", "Maison"}));
        // The new account becomes the last row, index 3, and is selected.
        QCOMPARE(page.lstComptes->currentRow(), 3);
        QCOMPARE(champs(page), QStringList({"Maison", "pop.maison.exemple.fr", "jean.dupont@exemple.fr",
                                            " mot de passe", ""}));
        // The saved URL is empty, so the erase-URL button is off.
        QVERIFY(!page.cmdSupprimerURL->isEnabled());
    }

    void ajoutSousLeNomDUnCompteSupprimeReprendSaSection()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        remplir(page, {"Ancien", "pop.ancien.exemple.fr", "vieux", "passe", "https://ancien.exemple.fr"});

        QTest::mouseClick(page.cmdComptes[PageComptes::Ajouter], Qt::LeftButton);

        QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <Ancien> a été ajouté."));
        QByteArray attendu = comptesFixture();
        // Adding under the name of an emptied section fills that section where it stands instead
        // of appending a second [Ancien].
        attendu.replace("[Ancien]\r\nserveur=\r\nutilisateur=\r\npasse=\r\nurl=\r\nverification=OUI",
                        "[Ancien]\r\nserveur=pop.ancien.exemple.fr\r\nutilisateur=vieux\r\npasse=passe\r\n"
                        "url=https://ancien.exemple.fr\r\nverification=OUI");
        QCOMPARE(ctx.env.lireComptes(), attendu);
        QCOMPARE(page.lstComptes->currentItem()->text(), QStringLiteral("Ancien"));
    }

    void ajoutRemetVerificationAOui()
    {
        QByteArray comptes = comptesFixture();
        // Only the check flag of the emptied [Ancien] section is changed to NON, to show that
        // adding sets it back to OUI.
        comptes.replace("[Ancien]\r\nserveur=\r\nutilisateur=\r\npasse=\r\nurl=\r\nverification=OUI",
                        "[Ancien]\r\nserveur=\r\nutilisateur=\r\npasse=\r\nurl=\r\nverification=NON");
        Contexte ctx(comptes);
        QVERIFY(ctx.ouvrir());
        remplir(ctx.comptes(), {"Ancien", "pop.ancien.exemple.fr", "vieux", "passe", ""});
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

        QTest::mouseClick(page.cmdComptes[PageComptes::Ajouter], Qt::LeftButton);

        // The path in the message uses the platform's separators, and the box carries the critical
        // icon. The fields keep what was typed, and Maison is not added to the list.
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
        // texteAffiche is what the field holds after the refusal. A changed name, even one that
        // differs only in case, is replaced by the stored name, a blank server becomes empty, and
        // other wrong values stay as typed.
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
        // Travail, row 1, is selected before one of its fields is edited.
        cliquerEntree(page.lstComptes, 1);
        saisir(page.txtComptes[champ], texte);
        const Ecrits avant = ctx.ecrits();

        QTest::mouseClick(page.cmdComptes[PageComptes::Modifier], Qt::LeftButton);

        QCOMPARE(ctx.env.dialogues.messages.size(), 1);
        QCOMPARE(ctx.env.dialogues.dernierTexte(), message);
        QCOMPARE(ctx.focus(), page.txtComptes[champ]);
        QCOMPARE(page.txtComptes[champ]->text(), texteAffiche);
        // The refusal leaves the selection on Travail.
        QCOMPARE(page.lstComptes->currentRow(), 1);
        VERIFIER_RIEN_ECRIT(ctx, avant);
    }

    void nomChangeRemisApresLeMessage()
    {
        DialoguesTemoin temoin;
        // The witness stands in for the recording fake as the message-box service of this context.
        Contexte ctx(comptesFixture(), reglagesPremierDemarrage(), nullptr, &temoin);
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        // Set before any click, because the witness reads this box as soon as a message box opens.
        temoin.nom = page.txtComptes[PageComptes::Nom];
        cliquerEntree(page.lstComptes, 1);
        saisir(page.txtComptes[PageComptes::Nom], " Travail2 ");

        QTest::mouseClick(page.cmdComptes[PageComptes::Modifier], Qt::LeftButton);

        // The refusal is read beside the name that was typed; the stored name comes back after it.
        QCOMPARE(temoin.nomsVus, QStringList("Travail2"));
        QCOMPARE(page.txtComptes[PageComptes::Nom]->text(), QStringLiteral("Travail"));
    }

    void modificationEcritQuatreClesEtRelitLeFichier()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        cliquerEntree(page.lstComptes, 1);
        // The name, server, user and URL lose their blanks. The password keeps "  nouveau", so it
        // is written between quotes.
        remplir(page, {" Travail ", " pop2.travail.exemple.fr", "jdupont ", "  nouveau", " https://travail.exemple.fr "});

        QTest::mouseClick(page.cmdComptes[PageComptes::Modifier], Qt::LeftButton);

        QCOMPARE(ctx.env.dialogues.dernierTexte(), QStringLiteral("Le compte <Travail> a été modifié."));
        QByteArray attendu = comptesFixture();
        // Only the four values change in place. The verification line and the other sections are
        // left exactly as they were.
        attendu.replace("serveur=pop.travail.exemple.fr\r\nutilisateur=jdupont\r\npasse=motdepasse\r\nurl=\r\n",
                        "serveur=pop2.travail.exemple.fr\r\nutilisateur=jdupont\r\npasse=\"  nouveau\"\r\n"
                        "url=https://travail.exemple.fr\r\n");
        QCOMPARE(ctx.env.lireComptes(), attendu);
        QCOMPARE(page.lstComptes->currentRow(), 1);
        // The fields are read back from the file, so they show the stored, trimmed values.
        QCOMPARE(champs(page), QStringList({"Travail", "pop2.travail.exemple.fr", "jdupont", "  nouveau",
                                            "https://travail.exemple.fr"}));
    }

    void modificationDansUnFichierQuiNePeutEtreEcrit()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        cliquerEntree(page.lstComptes, 1);
        saisir(page.txtComptes[PageComptes::Serveur], "pop2.travail.exemple.fr");
        QVERIFY(QFile::remove(ctx.env.comptes.chemin()));
        QVERIFY(QDir().mkdir(ctx.env.comptes.chemin()));

        QTest::mouseClick(page.cmdComptes[PageComptes::Modifier], Qt::LeftButton);

        // Only the start of the message is compared, and the typed server is kept in its field.
        QVERIFY(ctx.env.dialogues.dernierTexte().startsWith("Impossible de modifier le compte <Travail>.\r\n"));
        QCOMPARE(page.txtComptes[PageComptes::Serveur]->text(), QStringLiteral("pop2.travail.exemple.fr"));
    }

    void suppression_data()
    {
        QTest::addColumn<int>("ligne");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<QStringList>("restants");
        // In both rows the first remaining account is selected afterwards.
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
        // The confirmation answer is queued before the click, because the page asks its question
        // during the click.
        ctx.env.dialogues.reponses.enqueue(true);
        const QByteArray avant = ctx.env.lireComptes();

        QTest::mouseClick(page.cmdComptes[PageComptes::Supprimer], Qt::LeftButton);

        // Two boxes appear: the confirmation question, then the report of the deletion.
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
        // The name field shows the first remaining account, which is selected at row 0.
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
        // Both the question and the report were shown while the name box still said Travail. Perso
        // appears only afterwards.
        QCOMPARE(temoin.nomsVus, QStringList({"Travail", "Travail"}));
        QCOMPARE(page.txtComptes[PageComptes::Nom]->text(), QStringLiteral("Perso"));
    }

    void suppressionDuSeulCompte()
    {
        // The only account has verification=NON, and deleting it keeps that flag.
        Contexte ctx(enCrLf("[Seul]\nserveur=pop.exemple.fr\nutilisateur=u\npasse=p\nurl=http://a.exemple.fr\n"
                            "verification=NON\n"));
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        ctx.env.dialogues.reponses.enqueue(true);

        QTest::mouseClick(page.cmdComptes[PageComptes::Supprimer], Qt::LeftButton);

        QCOMPARE(ctx.env.lireComptes(), enCrLf("[Seul]\nserveur=\nutilisateur=\npasse=\nurl=\nverification=NON\n"));
        // With no account left, the list is empty, nothing is selected (row -1), the first four
        // fields are empty, and Supprimer and Modifier are disabled.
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
        // A "no" answer gives only the question box: the list and the file stay as they were.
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
        // Perso, row 0, is selected on opening, so it is the account named in the failure.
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
        // An empty expected URL means nothing may be opened. An empty message means dernierTexte()
        // is expected to be empty, so no box was shown.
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

        // The click on the URL field itself opens the link.
        QTest::mouseClick(champ, Qt::LeftButton);

        QCOMPARE(ctx.env.dialogues.dernierTexte(), message);
        // The opened URL is the trimmed text, as the "valide, blancs autour" row shows.
        QCOMPARE(ctx.env.bureau.ouvertures.size(), ouverte.isEmpty() ? 0 : 1);
        if (!ouverte.isEmpty())
            QCOMPARE(ctx.env.bureau.ouvertures.first().toString(), ouverte);
        // The field is left trimmed in every row. In the "incorrecte" row the text has no blanks,
        // so the selection equals the text as typed.
        QCOMPARE(champ->text(), url.trimmed());
        if (!message.isEmpty()) {
            QCOMPARE(ctx.focus(), champ);
            QCOMPARE(champ->selectedText(), url);
        }
    }

    void survolDeLURL()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        PageComptes &page = ctx.comptes();
        QLineEdit *url = page.txtComptes[PageComptes::Url];
        // The normal text colour is saved to check that it comes back once the mouse leaves.
        const QColor normale = url->palette().color(QPalette::Text);

        QTest::mouseMove(url);
        // Hovering over a non-empty URL turns its text pure blue and shows a pointing hand. Moving
        // to another field restores the colour and the I-beam.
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
        // The erase button turns itself off once the URL is empty.
        QVERIFY(!page.cmdSupprimerURL->isEnabled());
    }

    void effacerLURLNEcritRien()
    {
        Contexte ctx;
        QVERIFY(ctx.ouvrir());
        const Ecrits avant = ctx.ecrits();
        // Erasing the URL only clears the field: neither the accounts file nor anything else
        // tracked by ecrits() is written.
        QTest::mouseClick(ctx.comptes().cmdSupprimerURL, Qt::LeftButton);
        QCOMPARE(ctx.comptes().txtComptes[PageComptes::Url]->text(), QString());
        VERIFIER_RIEN_ECRIT(ctx, avant);
    }
};

QTEST_MAIN(TestPageComptes)
#include "tst_pagecomptes.moc"
