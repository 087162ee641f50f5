#include "tests/support/DocumentVerrouille.h"
#include "tests/support/EnvironnementTest.h"
#include "ui/registration/frmEnregistrement.h"

#include "plateforme/EtiquetteCliquable.h"

#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

namespace {

void ecrireFichier(const QString &chemin, const QByteArray &octets)
{
    QFile fichier(chemin);
    QVERIFY(fichier.open(QIODevice::WriteOnly));
    fichier.write(octets);
}

QByteArray lireFichier(const QString &chemin)
{
    QFile fichier(chemin);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

QLineEdit *ligne(frmEnregistrement &fenetre, int index)
{
    return qobject_cast<QLineEdit *>(fenetre.txtCoordonnees[index]);
}

QPlainTextEdit *remarques(frmEnregistrement &fenetre)
{
    return qobject_cast<QPlainTextEdit *>(fenetre.txtCoordonnees[Champ::Remarques]);
}

void saisir(frmEnregistrement &fenetre, int index, const QString &texte)
{
    if (QLineEdit *champ = ligne(fenetre, index))
        champ->setText(texte);
    else
        remarques(fenetre)->setPlainText(texte);
}

bool toutSelectionne(frmEnregistrement &fenetre, int index)
{
    if (QLineEdit *champ = ligne(fenetre, index))
        return champ->selectedText() == champ->text();
    return remarques(fenetre)->textCursor().selectedText() == remarques(fenetre)->toPlainText();
}

// A program folder with its information text, and a window on its details panel.
struct Questionnaire
{
    Questionnaire()
    {
        ecrireFichier(env.fichier(QStringLiteral("informations.txt")), "Texte d'information\r\n");
        fenetre = std::make_unique<frmEnregistrement>(env.services);
        fenetre->show();
        fenetre->activateWindow();
        fenetre->optAcceptation[0]->click();
        fenetre->cmdOK->click();
    }

    EnvironnementTest env;
    std::unique_ptr<frmEnregistrement> fenetre;
};

}

class TestFrmEnregistrement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ouverture()
    {
        EnvironnementTest env;
        ecrireFichier(env.fichier(QStringLiteral("informations.txt")), "Premi\xE8re ligne\r\nSeconde ligne\r\n");
        frmEnregistrement fenetre(env.services);
        fenetre.show();
        QCOMPARE(fenetre.windowTitle(), QStringLiteral("Enregistrement de Vigipost"));
        QVERIFY(fenetre.fraInformation->isVisible());
        QVERIFY(!fenetre.fraCoordonnees->isVisible());
        QVERIFY(!fenetre.fraSupplement->isVisible());
        QCOMPARE(fenetre.txtInformations->toPlainText(), QStringLiteral("Première ligne\nSeconde ligne\n"));
        QVERIFY(!fenetre.cmdOK->isEnabled());
        QCOMPARE(fenetre.texte(Champ::Produit), QStringLiteral("Vigipost"));
        QCOMPARE(fenetre.texte(Champ::Numero), QStringLiteral("XXX"));
        QVERIFY(!fenetre.txtCoordonnees[Champ::Produit]->isEnabled());
        QVERIFY(!fenetre.txtCoordonnees[Champ::Numero]->isEnabled());
        QCOMPARE(fenetre.lblMail->text(), QStringLiteral("contact@vigipost.example"));
        QCOMPARE(fenetre.lblSite->text(), QStringLiteral("https://www.vigipost.example"));
        QVERIFY(env.dialogues.messages.isEmpty());
    }

    void informationsEnUtf8()
    {
        EnvironnementTest env;
        ecrireFichier(env.fichier(QStringLiteral("informations.txt")), "Donn\xC3\xA9" "es\n");
        frmEnregistrement fenetre(env.services);
        QCOMPARE(fenetre.txtInformations->toPlainText(), QStringLiteral("Données\n"));
    }

    void informationsIntrouvables()
    {
        EnvironnementTest env;
        frmEnregistrement fenetre(env.services);
        QCOMPARE(env.dialogues.messages.size(), 1);
        QString dossier = env.dossier();
        dossier.chop(1);
        QCOMPARE(env.dialogues.dernierTexte(),
                 QStringLiteral("Impossible d'afficher les informations. Le fichier INFORMATIONS.TXT est "
                                "introuvable.\r\nCelui-ci devrait se trouver dans le dossier: ")
                     + dossier);
        QCOMPARE(env.dialogues.messages.last().titre, QStringLiteral("Fichier d'informations introuvable"));
        QCOMPARE(env.dialogues.messages.last().icone, Dialogues::Icone::Information);
        QVERIFY(!fenetre.optAcceptation[0]->isEnabled());
        QVERIFY(!fenetre.optAcceptation[1]->isEnabled());
        QVERIFY(!fenetre.cmdOK->isEnabled());
    }

    // Installed, the text comes from the install's shared folder, and the documents go to the
    // user's data folder.
    void installeLitDansLInstallationEtEcritChezLUtilisateur()
    {
        EnvironnementTest env(EnvironnementTest::Disposition::Installee);
        ecrireFichier(env.services.CheminDocuments() + QStringLiteral("informations.txt"), "Installé\n");
        frmEnregistrement fenetre(env.services);
        fenetre.show();
        QCOMPARE(fenetre.txtInformations->toPlainText(), QStringLiteral("Installé\n"));
        fenetre.optAcceptation[0]->click();
        fenetre.cmdOK->click();
        saisir(fenetre, Champ::Nom, QStringLiteral("Dupont"));
        fenetre.optChoix[1]->click();
        fenetre.cmdEnregistrement->click();

        QVERIFY(env.dialogues.messages.isEmpty());
        const QString chemin = env.dossiers.donnees + QStringLiteral("/formulaire.txt");
        QCOMPARE(env.bureau.ouvertures, QList<QUrl>{QUrl::fromLocalFile(chemin)});
        QVERIFY(lireFichier(chemin).contains("Dupont"));
        QCOMPARE(QDir(env.dossiers.documents).entryList(QDir::Files), QStringList(QStringLiteral("informations.txt")));
    }

    void installeSansInformationsNommeLeDossierDeLInstallation()
    {
        EnvironnementTest env(EnvironnementTest::Disposition::Installee);
        frmEnregistrement fenetre(env.services);
        QVERIFY(env.dialogues.dernierTexte().endsWith(QStringLiteral("dans le dossier: ") + env.dossiers.documents));
    }

    void acceptation()
    {
        EnvironnementTest env;
        ecrireFichier(env.fichier(QStringLiteral("informations.txt")), "x");
        frmEnregistrement fenetre(env.services);
        fenetre.show();
        fenetre.optAcceptation[0]->click();
        QVERIFY(fenetre.cmdOK->isEnabled());
        fenetre.optAcceptation[1]->click();
        QVERIFY(!fenetre.cmdOK->isEnabled());
        fenetre.optAcceptation[0]->click();
        fenetre.cmdOK->click();
        QVERIFY(!fenetre.fraInformation->isVisible());
        QVERIFY(fenetre.fraCoordonnees->isVisible());
        QVERIFY(!fenetre.fraSupplement->isVisible());
        QVERIFY(!fenetre.cmdOK->isEnabled());
        QVERIFY(!fenetre.cmdInfoSupp->isEnabled());
        QVERIFY(!fenetre.optAcceptation[0]->isEnabled());
        QVERIFY(!fenetre.optAcceptation[1]->isEnabled());
    }

    void touchesDeLaFenetre()
    {
        Questionnaire q;
        ecrireFichier(q.env.fichier(QStringLiteral("enregistrement.htm")), "<html></html>");
        QTest::keyClick(q.fenetre->txtCoordonnees[Champ::Ville], Qt::Key_F1);
        QCOMPARE(q.env.bureau.ouvertures,
                 QList<QUrl>{QUrl::fromLocalFile(q.env.fichier(QStringLiteral("enregistrement.htm")))});
        QTest::keyClick(q.fenetre->txtCoordonnees[Champ::Ville], Qt::Key_Escape);
        QVERIFY(q.fenetre->isVisible());
    }

    void chiffresSeulement_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("attendu");
        QTest::newRow("mobile") << int(Champ::Mobile) << "0612";
        QTest::newRow("téléphone") << int(Champ::Telephone) << "0612";
        QTest::newRow("fax") << int(Champ::Fax) << "0612";
        QTest::newRow("note") << int(Champ::Note) << "0612";
        QTest::newRow("code postal libre") << int(Champ::CodePostal) << "a06 1-2z";
        QTest::newRow("nom libre") << int(Champ::Nom) << "a06 1-2z";
    }

    void chiffresSeulement()
    {
        QFETCH(int, index);
        QFETCH(QString, attendu);
        Questionnaire q;
        q.fenetre->cmdPlus->click();
        QLineEdit *champ = ligne(*q.fenetre, index);
        QTest::keyClicks(champ, QStringLiteral("a06 1-2z"));
        QCOMPARE(champ->text(), attendu);
        QTest::keyClick(champ, Qt::Key_Backspace);
        QCOMPARE(champ->text(), attendu.chopped(1));
    }

    void entreePasseAuChampSuivant_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("suivant");
        for (int index = 0; index < Champ::Site; ++index)
            QTest::addRow("champ %d", index) << index << index + 1;
        QTest::newRow("site internet") << int(Champ::Site) << int(Champ::Site);
        QTest::newRow("autre") << int(Champ::Autre) << int(Champ::Autre);
    }

    void entreePasseAuChampSuivant()
    {
        QFETCH(int, index);
        QFETCH(int, suivant);
        Questionnaire q;
        if (index >= Champ::Connu)
            q.fenetre->cmdPlus->click();
        q.fenetre->txtCoordonnees[index]->setFocus();
        QTest::keyClick(q.fenetre->txtCoordonnees[index], Qt::Key_Return);
        QCOMPARE(q.fenetre->focusWidget(), q.fenetre->txtCoordonnees[suivant]);
        QVERIFY(q.fenetre->isVisible());
        QVERIFY(q.env.dialogues.messages.isEmpty());
    }

    void entreeDansRemarquesAjouteUneLigne()
    {
        Questionnaire q;
        q.fenetre->cmdPlus->click();
        QTest::keyClicks(remarques(*q.fenetre), QStringLiteral("un"));
        QTest::keyClick(remarques(*q.fenetre), Qt::Key_Return);
        QTest::keyClicks(remarques(*q.fenetre), QStringLiteral("deux"));
        QCOMPARE(q.fenetre->texte(Champ::Remarques), QStringLiteral("un\ndeux"));
    }

    void panneauSupplementaire()
    {
        Questionnaire q;
        q.fenetre->cmdPlus->click();
        QVERIFY(q.fenetre->fraSupplement->isVisible());
        QCOMPARE(q.fenetre->fraSupplement->pos(), QPoint(120 / 15, 2040 / 15));
        q.fenetre->cmdPlus->click();
        QVERIFY(!q.fenetre->fraSupplement->isVisible());
        q.fenetre->cmdPlus->click();
        QTest::mouseClick(q.fenetre->lblFermer, Qt::LeftButton);
        QVERIFY(!q.fenetre->fraSupplement->isVisible());
    }

    void listeDeConnaissance_data()
    {
        QTest::addColumn<int>("ligne");
        QTest::addColumn<QString>("texte");
        QTest::addColumn<bool>("versAutre");
        QTest::newRow("Collègue") << 2 << "Collègue" << false;
        QTest::newRow("Autre") << 4 << "Autre..." << true;
    }

    void listeDeConnaissance()
    {
        QFETCH(int, ligne);
        QFETCH(QString, texte);
        QFETCH(bool, versAutre);
        Questionnaire q;
        q.fenetre->cmdPlus->click();
        q.fenetre->txtCoordonnees[Champ::Nom]->setFocus();
        QVERIFY(!q.fenetre->lstChoix->isVisible());
        q.fenetre->cmdListe->click();
        QVERIFY(q.fenetre->lstChoix->isVisible());
        QListWidget *liste = q.fenetre->lstChoix;
        const QRect zone = liste->visualItemRect(liste->item(ligne));
        QTest::mouseClick(liste->viewport(), Qt::LeftButton, Qt::NoModifier, zone.center());
        QVERIFY(!liste->isVisible());
        QCOMPARE(q.fenetre->texte(Champ::Connu), texte);
        QCOMPARE(q.fenetre->focusWidget() == q.fenetre->txtCoordonnees[Champ::Autre], versAutre);
    }

    void survolDuPanneauCacheLaListe()
    {
        Questionnaire q;
        q.fenetre->cmdPlus->click();
        q.fenetre->cmdListe->click();
        QTest::mouseMove(q.fenetre->lstChoix->viewport());
        QVERIFY(q.fenetre->lstChoix->isVisible());
        QTest::mouseMove(q.fenetre->fraSupplement, QPoint(3, q.fenetre->fraSupplement->height() - 3));
        QTRY_VERIFY(!q.fenetre->lstChoix->isVisible());
    }

    void choixDuFormatActiveLesBoutons()
    {
        Questionnaire q;
        QVERIFY(!q.fenetre->cmdEnregistrement->isEnabled());
        QVERIFY(!q.fenetre->cmdImprimer->isEnabled());
        q.fenetre->optChoix[1]->click();
        QVERIFY(q.fenetre->cmdEnregistrement->isEnabled());
        QVERIFY(q.fenetre->cmdImprimer->isEnabled());
        q.fenetre->optChoix[2]->click();
        QVERIFY(q.fenetre->cmdEnregistrement->isEnabled());
        QVERIFY(!q.fenetre->optChoix[1]->isChecked());
    }

    void verifications_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("valeur");
        QTest::addColumn<bool>("impression");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("titre");
        QTest::addColumn<int>("champFautif");

        const QString vide = QStringLiteral("Vous n'avez saisi aucune donnée.");
        const QString site = QStringLiteral("L'adresse de votre site Internet semble non conforme.");
        const QString mail = QStringLiteral("Veuillez saisir une adresse e-mail au format user@example.com");
        const QString incorrecte = QStringLiteral("Donnée incorrecte");
        QTest::newRow("vide affiché") << -1 << "" << false << vide << "Affichage impossible" << -1;
        QTest::newRow("vide imprimé") << -1 << "" << true << vide << "Impression impossible" << -1;
        QTest::newRow("blancs seuls") << int(Champ::Ville) << "   " << false << vide << "Affichage impossible" << -1;
        QTest::newRow("liste seule") << int(Champ::Connu) << "Ami" << false << vide << "Affichage impossible" << -1;
        QTest::newRow("remarque seule") << int(Champ::Remarques) << "Bien" << false << "" << "" << -1;
        QTest::newRow("site sans schéma") << int(Champ::Site) << "www.exemple.fr" << false << site << incorrecte
                                         << int(Champ::Site);
        QTest::newRow("site ftp") << int(Champ::Site) << "ftp://exemple.fr" << true << site << incorrecte
                                  << int(Champ::Site);
        QTest::newRow("site http") << int(Champ::Site) << "http://www.exemple.fr" << false << "" << "" << -1;
        QTest::newRow("site HTTP") << int(Champ::Site) << "HTTP://WWW.EXEMPLE.FR" << false << "" << "" << -1;
        QTest::newRow("site https") << int(Champ::Site) << "https://www.exemple.fr" << false << "" << "" << -1;
        QTest::newRow("site HTTPS") << int(Champ::Site) << "HTTPS://WWW.EXEMPLE.FR" << true << "" << "" << -1;
        QTest::newRow("mail sans arobase") << int(Champ::Mail) << "jean.exemple.fr" << false << mail << incorrecte
                                           << int(Champ::Mail);
        QTest::newRow("mail sans point") << int(Champ::Mail) << "jean@exemple" << false << mail << incorrecte
                                         << int(Champ::Mail);
        QTest::newRow("mail correct") << int(Champ::Mail) << "jean@exemple.fr" << false << "" << "" << -1;
        QTest::newRow("caractère sans octet")
            << int(Champ::Nom) << "Łukasz" << false
            << "Le caractère « Ł » ne peut pas être écrit dans le formulaire. Veuillez le remplacer." << incorrecte
            << int(Champ::Nom);
        QTest::newRow("émoji dans les remarques")
            << int(Champ::Remarques) << "Super \U0001F600" << false
            << "Le caractère « \U0001F600 » ne peut pas être écrit dans le formulaire. Veuillez le remplacer."
            << incorrecte << int(Champ::Remarques);
    }

    // A refusal writes nothing, hands nothing over and puts the focus on the field at fault
    // with its text selected; an accepted questionnaire is written and handed over.
    void verifications()
    {
        QFETCH(int, index);
        QFETCH(QString, valeur);
        QFETCH(bool, impression);
        QFETCH(QString, message);
        QFETCH(QString, titre);
        QFETCH(int, champFautif);
        Questionnaire q;
        if (index >= 0)
            saisir(*q.fenetre, index, valeur);
        if (index == Champ::Site || index == Champ::Mail)
            saisir(*q.fenetre, Champ::Nom, QStringLiteral("Dupont"));
        q.fenetre->optChoix[0]->click();
        (impression ? q.fenetre->cmdImprimer : q.fenetre->cmdEnregistrement)->click();

        const QString document = q.env.fichier(QStringLiteral("formulaire.htm"));
        if (message.isEmpty()) {
            QVERIFY(q.env.dialogues.messages.isEmpty());
            QVERIFY(QFile::exists(document));
            QCOMPARE(impression ? q.env.bureau.impressions.size() : q.env.bureau.ouvertures.size(), 1);
            return;
        }
        QCOMPARE(q.env.dialogues.messages.size(), 1);
        QCOMPARE(q.env.dialogues.dernierTexte(), message);
        QCOMPARE(q.env.dialogues.messages.last().titre, titre);
        QCOMPARE(q.env.dialogues.messages.last().icone, Dialogues::Icone::Information);
        QVERIFY(!QFile::exists(document));
        QVERIFY(q.env.bureau.ouvertures.isEmpty());
        QVERIFY(q.env.bureau.impressions.isEmpty());
        if (champFautif >= 0) {
            QCOMPARE(q.fenetre->focusWidget(), q.fenetre->txtCoordonnees[champFautif]);
            QVERIFY(toutSelectionne(*q.fenetre, champFautif));
            QCOMPARE(q.fenetre->texte(champFautif), valeur);
            QCOMPARE(q.fenetre->fraSupplement->isVisible(), champFautif >= Champ::Connu);
        }
    }

    void affichageEcritLeDocumentDuFormatChoisi()
    {
        Questionnaire q;
        q.env.horloge.jour = QDate(2027, 3, 4);
        saisir(*q.fenetre, Champ::Nom, QStringLiteral("Dupont"));
        saisir(*q.fenetre, Champ::Ville, QStringLiteral("Orléans"));
        saisir(*q.fenetre, Champ::Remarques, QStringLiteral("Ligne 1\nLigne 2"));
        q.fenetre->optChoix[1]->click();
        q.fenetre->cmdEnregistrement->click();

        const QString chemin = q.env.fichier(QStringLiteral("formulaire.txt"));
        QCOMPARE(q.env.bureau.ouvertures, QList<QUrl>{QUrl::fromLocalFile(chemin)});
        const QByteArray octets = lireFichier(chemin);
        QVERIFY(octets.contains("\r\nNom:    Dupont   Pr\xE9nom:\r\n"));
        QVERIFY(octets.contains("Ville:  Orl\xE9" "ans\r\n"));
        QVERIFY(octets.contains("\r\nLigne 1\r\nLigne 2\r\n"));
        QVERIFY(octets.contains("\r\n\xC9quipe Vigipost - Vigipost " VIGIPOST_VERSION " - 04/03/2027\r\n"));
        QVERIFY(!QFile::exists(q.env.fichier(QStringLiteral("formulaire.htm"))));
        QVERIFY(!QFile::exists(q.env.fichier(QStringLiteral("formulaire.rtf"))));
    }

    void saisieGardeeTelleQuelle_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QByteArray>("nom");
        QTest::addColumn<QByteArray>("remarques");
        QTest::newRow("texte") << 1 << QByteArray("Nom:      Dupont     Pr\xE9nom:")
                               << QByteArray("\r\n  - rapide\r\n\t- l\xE9ger\r\n\r\n\r\n");
        QTest::newRow("html") << 0 << QByteArray("value='  Dupont  '")
                              << QByteArray(">  - rapide\r\n\t- l\xE9ger\r\n\r\n</textarea>");
        QTest::newRow("rtf") << 2 << QByteArray("\\fs24   Dupont  \\fs20")
                             << QByteArray("\\fs24   - rapide\\par\r\n\t- l\\'e9ger\\par\r\n\\par\r\n\\fs20");
    }

    // What the user typed stays in the boxes and goes into the documents as typed: the blanks
    // around a name, the indentation and the trailing lines of the remarks.
    void saisieGardeeTelleQuelle()
    {
        QFETCH(int, format);
        QFETCH(QByteArray, nom);
        QFETCH(QByteArray, remarques);
        Questionnaire q;
        const QString remarquesSaisies = QStringLiteral("  - rapide\n\t- léger\n\n");
        saisir(*q.fenetre, Champ::Nom, QStringLiteral("  Dupont  "));
        saisir(*q.fenetre, Champ::Site, QStringLiteral(" http://www.exemple.fr "));
        saisir(*q.fenetre, Champ::Remarques, remarquesSaisies);
        q.fenetre->optChoix[format]->click();
        q.fenetre->cmdEnregistrement->click();

        QVERIFY(q.env.dialogues.messages.isEmpty());
        QCOMPARE(q.fenetre->texte(Champ::Nom), QStringLiteral("  Dupont  "));
        QCOMPARE(q.fenetre->texte(Champ::Site), QStringLiteral(" http://www.exemple.fr "));
        QCOMPARE(q.fenetre->texte(Champ::Remarques), remarquesSaisies);
        QCOMPARE(q.env.bureau.ouvertures.size(), 1);
        const QByteArray octets = lireFichier(q.env.bureau.ouvertures.first().toLocalFile());
        QVERIFY2(octets.contains(nom), octets.constData());
        QVERIFY2(octets.contains(remarques), octets.constData());
    }

    // A refused address leaves every box as typed.
    void refusLaisseLaSaisie()
    {
        Questionnaire q;
        saisir(*q.fenetre, Champ::Nom, QStringLiteral("  Dupont  "));
        saisir(*q.fenetre, Champ::Mail, QStringLiteral(" jean.exemple.fr "));
        q.fenetre->optChoix[0]->click();
        q.fenetre->cmdEnregistrement->click();

        QCOMPARE(q.env.dialogues.dernierTexte(),
                 QStringLiteral("Veuillez saisir une adresse e-mail au format user@example.com"));
        QCOMPARE(q.fenetre->texte(Champ::Nom), QStringLiteral("  Dupont  "));
        QCOMPARE(q.fenetre->texte(Champ::Mail), QStringLiteral(" jean.exemple.fr "));
    }

    void impressionDonneLeTexteDuDocument()
    {
        Questionnaire q;
        saisir(*q.fenetre, Champ::Nom, QStringLiteral("Dupont"));
        q.fenetre->optChoix[2]->click();
        q.fenetre->cmdImprimer->click();
        const QString chemin = q.env.fichier(QStringLiteral("formulaire.rtf"));
        QCOMPARE(q.env.bureau.impressions, QStringList{chemin});
        QVERIFY(q.env.bureau.ouvertures.isEmpty());
        QVERIFY(lireFichier(chemin).startsWith("{\\rtf1\\ansi"));
        QCOMPARE(q.env.bureau.textesImprimes.size(), 1);
        QVERIFY(q.env.bureau.textesImprimes.first().startsWith(QStringLiteral("FORMULAIRE D' ENREGISTREMENT\r\n")));
        QVERIFY(q.env.bureau.textesImprimes.first().contains(QStringLiteral("\r\nNom:    Dupont   Prénom:\r\n")));
    }

    // Each format replaces its own previous file and leaves the others alone.
    void chaqueFormatRemplaceSonFichier()
    {
        Questionnaire q;
        saisir(*q.fenetre, Champ::Nom, QStringLiteral("Premier"));
        q.fenetre->optChoix[0]->click();
        q.fenetre->cmdEnregistrement->click();
        q.fenetre->optChoix[2]->click();
        q.fenetre->cmdEnregistrement->click();
        saisir(*q.fenetre, Champ::Nom, QStringLiteral("Second"));
        q.fenetre->optChoix[0]->click();
        q.fenetre->cmdEnregistrement->click();

        const QByteArray html = lireFichier(q.env.fichier(QStringLiteral("formulaire.htm")));
        const QByteArray rtf = lireFichier(q.env.fichier(QStringLiteral("formulaire.rtf")));
        QVERIFY(html.contains("value='Second'"));
        QVERIFY(!html.contains("Premier"));
        QVERIFY(rtf.contains("Premier"));
        QCOMPARE(q.env.bureau.ouvertures.size(), 3);
    }

    void documentIlisibleSansApplication()
    {
        Questionnaire q;
        q.env.bureau.resultatOuverture = Bureau::Resultat::AucuneApplication;
        saisir(*q.fenetre, Champ::Nom, QStringLiteral("Dupont"));
        q.fenetre->optChoix[0]->click();
        q.fenetre->cmdEnregistrement->click();
        QCOMPARE(q.env.dialogues.dernierTexte(),
                 QStringLiteral("Aucune application associée avec le type de fichier HTM ."));
    }

    // The previous document stays when it cannot be replaced: it is not shown or printed in
    // place of the new one, and the user is told why.
    void documentQuiNePeutEtreRemplace_data()
    {
        QTest::addColumn<int>("format");
        QTest::addColumn<QString>("nom");
        QTest::addColumn<bool>("impression");
        QTest::newRow("html affiché") << 0 << "formulaire.htm" << false;
        QTest::newRow("texte imprimé") << 1 << "formulaire.txt" << true;
        QTest::newRow("rtf affiché") << 2 << "formulaire.rtf" << false;
    }

    void documentQuiNePeutEtreRemplace()
    {
        QFETCH(int, format);
        QFETCH(QString, nom);
        QFETCH(bool, impression);
        Questionnaire q;
        const QString chemin = q.env.fichier(nom);
        ecrireFichier(chemin, "ancien");
        const DocumentVerrouille verrou(chemin);
        if (!verrou.actif())
            QSKIP("Impossible ici d'empêcher le remplacement d'un fichier");
        saisir(*q.fenetre, Champ::Nom, QStringLiteral("Dupont"));
        q.fenetre->optChoix[format]->click();
        (impression ? q.fenetre->cmdImprimer : q.fenetre->cmdEnregistrement)->click();

        QVERIFY(q.env.bureau.ouvertures.isEmpty());
        QVERIFY(q.env.bureau.impressions.isEmpty());
        QCOMPARE(q.env.dialogues.messages.size(), 1);
        QCOMPARE(q.env.dialogues.dernierTexte(),
                 chemin + QStringLiteral("\r\n n'a pas pu être remplacé. Fermez-le s'il est ouvert dans un autre "
                                         "programme, puis recommencez."));
        QCOMPARE(q.env.dialogues.messages.last().titre, QStringLiteral("Écriture impossible"));
        QCOMPARE(q.env.dialogues.messages.last().icone, Dialogues::Icone::Critique);
        QCOMPARE(lireFichier(chemin), QByteArray("ancien"));
    }

    // A document that cannot be written and leaves nothing behind is reported missing.
    void documentNonEcritIntrouvable()
    {
        Questionnaire q;
        const QString chemin = q.env.fichier(QStringLiteral("formulaire.txt"));
        QVERIFY(QDir().mkpath(chemin + QStringLiteral("/occupe")));
        saisir(*q.fenetre, Champ::Nom, QStringLiteral("Dupont"));
        q.fenetre->optChoix[1]->click();
        q.fenetre->cmdEnregistrement->click();

        QVERIFY(q.env.bureau.ouvertures.isEmpty());
        QCOMPARE(q.env.dialogues.messages.size(), 1);
        QCOMPARE(q.env.dialogues.messages.last().titre, QStringLiteral("Fichier introuvable"));
    }

    void liensDeLAuteur()
    {
        Questionnaire q;
        QTest::mouseClick(q.fenetre->lblMail, Qt::LeftButton);
        QTest::mouseClick(q.fenetre->lblSite, Qt::LeftButton);
        QCOMPARE(q.env.bureau.ouvertures,
                 (QList<QUrl>{QUrl(QStringLiteral("mailto:contact@vigipost.example?subject=Vigipost")),
                              QUrl(QStringLiteral("https://www.vigipost.example"))}));
        QVERIFY(q.env.dialogues.messages.isEmpty());
    }

    void quitterFerme()
    {
        Questionnaire q;
        saisir(*q.fenetre, Champ::Nom, QStringLiteral("Dupont"));
        QTest::mouseClick(q.fenetre->cmdQuitter, Qt::LeftButton);
        QVERIFY(!q.fenetre->isVisible());
        QVERIFY(!QFile::exists(q.env.fichier(QStringLiteral("formulaire.htm"))));
    }
};

QTEST_MAIN(TestFrmEnregistrement)
#include "tst_frmenregistrement.moc"
