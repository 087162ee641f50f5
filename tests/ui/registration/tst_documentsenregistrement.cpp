#include "tests/support/EnvironnementTest.h"
#include "ui/registration/DocumentHtml.h"
#include "ui/registration/DocumentRtf.h"
#include "ui/registration/DocumentTexte.h"
#include "ui/registration/DonneesFormulaire.h"
#include "ui/registration/EcritureDocument.h"
#include "ui/registration/Executer.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace {

DonneesFormulaire auteurFixe()
{
    DonneesFormulaire donnees;
    donnees.auteur = QStringLiteral("Équipe Vigipost");
    donnees.credit = QStringLiteral("Équipe Vigipost");
    donnees.mail = QStringLiteral("contact@vigipost.example");
    donnees.site = QStringLiteral("https://www.vigipost.example");
    donnees.version = QStringLiteral("1.0.0");
    donnees.aujourdhui = QDate(2026, 12, 12);
    donnees.champs[Champ::Produit] = QStringLiteral("Vigipost");
    donnees.champs[Champ::Numero] = QStringLiteral("XXX");
    return donnees;
}

// Every character that a document must carry safely: accents, an apostrophe, markup, a
// backslash, braces, a value that begins with a digit, a remark over three lines.
DonneesFormulaire reponsesCompletes()
{
    DonneesFormulaire donnees = auteurFixe();
    donnees.champs[Champ::Nom] = QStringLiteral("Lefèvre");
    donnees.champs[Champ::Societe] = QStringLiteral("3M & Fils <Sàrl>");
    donnees.champs[Champ::Prenom] = QStringLiteral("Zoé");
    donnees.champs[Champ::Adresse] = QStringLiteral("12, rue de l'Église");
    donnees.champs[Champ::CodePostal] = QStringLiteral("42000");
    donnees.champs[Champ::Ville] = QStringLiteral("Saint-Étienne");
    donnees.champs[Champ::Pays] = QStringLiteral("France");
    donnees.champs[Champ::Mobile] = QStringLiteral("0612345678");
    donnees.champs[Champ::Telephone] = QStringLiteral("0477123456");
    donnees.champs[Champ::Fax] = QStringLiteral("0477654321");
    donnees.champs[Champ::Mail] = QStringLiteral("zoe.lefevre@exemple.example");
    donnees.champs[Champ::Site] = QStringLiteral("https://zoe.example/?a=1&b=2");
    donnees.champs[Champ::Connu] = QStringLiteral("Collègue");
    donnees.champs[Champ::Autre] = QStringLiteral("C:\\Outils {bêta}");
    donnees.champs[Champ::Note] = QStringLiteral("7");
    donnees.champs[Champ::Remarques] = QStringLiteral("Très pratique.\nMerci à l'équipe !\n\"Bravo\" & <à bientôt>");
    return donnees;
}

DonneesFormulaire reponsesMinimales()
{
    DonneesFormulaire donnees = auteurFixe();
    donnees.champs[Champ::Nom] = QStringLiteral("Martin");
    return donnees;
}

QByteArray lireFichier(const QString &chemin)
{
    QFile fichier(chemin);
    return fichier.open(QIODevice::ReadOnly) ? fichier.readAll() : QByteArray();
}

// The option lines of one of the HTML lists, found by the line that opens it.
QStringList lignesOptions(const QString &document, const QString &ouverture)
{
    const QStringList lignes = document.split(QStringLiteral("\r\n"));
    qsizetype debut = 0;
    while (debut < lignes.size() && !lignes.at(debut).endsWith(ouverture))
        ++debut;
    QStringList options;
    for (qsizetype i = debut + 1; i < lignes.size() && lignes.at(i).startsWith(QStringLiteral("<option")); ++i)
        options << lignes.at(i);
    return options;
}

QStringList optionsChoisies(const QStringList &options)
{
    QStringList choisies;
    for (const QString &option : options) {
        if (option.contains(QStringLiteral(" selected>")))
            choisies << option;
    }
    return choisies;
}

}

class TestDocumentsEnregistrement : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void documentEgalAuModele_data()
    {
        QTest::addColumn<QString>("jeu");
        QTest::addColumn<QString>("format");
        for (const char *jeu : {"complet", "minimal"}) {
            for (const char *format : {"htm", "txt", "rtf"})
                QTest::addRow("%s.%s", jeu, format) << QString::fromLatin1(jeu) << QString::fromLatin1(format);
        }
    }

    // Written through the real file writer and compared byte for byte with the fixture.
    void documentEgalAuModele()
    {
        QFETCH(QString, jeu);
        QFETCH(QString, format);
        const DonneesFormulaire donnees = jeu == QLatin1String("complet") ? reponsesCompletes() : reponsesMinimales();
        const QString texte = format == QLatin1String("htm")   ? DocumentHtml(donnees)
                              : format == QLatin1String("txt") ? DocumentTexte(donnees)
                                                               : DocumentRtf(donnees);
        const QString modele = jeu + QLatin1Char('.') + format;

        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(modele);
        QVERIFY(EcrireDocument(chemin, texte));
        const QByteArray obtenu = lireFichier(chemin);
        const QByteArray attendu = lireFichier(QStringLiteral(VIGIPOST_FIXTURES "/enregistrement/") + modele);
        if (obtenu != attendu) {
            const QString copie = QDir::temp().filePath(QStringLiteral("vigipost-obtenu-") + modele);
            QFile sortie(copie);
            if (sortie.open(QIODevice::WriteOnly))
                sortie.write(obtenu);
            QFAIL(qPrintable(QStringLiteral("Différent du modèle; document obtenu: ") + copie));
        }
    }

    void listeConnaissance_data()
    {
        QTest::addColumn<QString>("reponse");
        QTest::addColumn<QString>("choisie");
        QTest::newRow("Internet") << "Internet" << "<option value='Internet' selected>Internet</option>";
        QTest::newRow("Presse") << "Presse" << "<option value='presse' selected>Presse</option>";
        QTest::newRow("Collègue") << "Collègue" << "<option value='collegue' selected>Coll&egrave;gue</option>";
        QTest::newRow("Ami") << "Ami" << "<option value='ami' selected>Ami</option>";
        QTest::newRow("Autre") << "Autre..." << "<option value='autre' selected>Autre...</option>";
        QTest::newRow("sans accent") << "Collegue" << "";
        QTest::newRow("casse") << "internet" << "";
        QTest::newRow("vide") << "" << "";
    }

    void listeConnaissance()
    {
        QFETCH(QString, reponse);
        QFETCH(QString, choisie);
        DonneesFormulaire donnees = reponsesMinimales();
        donnees.champs[Champ::Connu] = reponse;
        const QStringList options =
            lignesOptions(DocumentHtml(donnees), QStringLiteral("<select name='connu' size='1'>"));
        QCOMPARE(options.size(), 5);
        QCOMPARE(optionsChoisies(options), choisie.isEmpty() ? QStringList() : QStringList{choisie});
    }

    void listeNote_data()
    {
        QTest::addColumn<QString>("reponse");
        QTest::addColumn<QString>("choisie");
        for (int k = 1; k <= 10; ++k) {
            QTest::addRow("note %d", k) << QString::number(k)
                                        << QStringLiteral("<option value='%1' selected>%1</option>").arg(k);
        }
        QTest::newRow("zéro devant") << "07" << "<option value='7' selected>7</option>";
        QTest::newRow("vide") << "" << "";
        QTest::newRow("zéro") << "0" << "";
        QTest::newRow("onze") << "11" << "";
        QTest::newRow("cent") << "100" << "";
    }

    void listeNote()
    {
        QFETCH(QString, reponse);
        QFETCH(QString, choisie);
        DonneesFormulaire donnees = reponsesMinimales();
        donnees.champs[Champ::Note] = reponse;
        const QStringList options =
            lignesOptions(DocumentHtml(donnees), QStringLiteral("<select name='note' size='1'>"));
        QCOMPARE(options.size(), 10);
        QCOMPARE(optionsChoisies(options), choisie.isEmpty() ? QStringList() : QStringList{choisie});
    }

    void ecritureRemplaceSeulementSonFichier()
    {
        QTemporaryDir dossier;
        const QString html = dossier.filePath(QStringLiteral("formulaire.htm"));
        const QString texte = dossier.filePath(QStringLiteral("formulaire.txt"));
        QVERIFY(EcrireDocument(texte, QStringLiteral("texte\r\n")));
        QVERIFY(EcrireDocument(html, QStringLiteral("premier, plus long\r\n")));
        QVERIFY(EcrireDocument(html, QStringLiteral("é\r\n")));
        QCOMPARE(lireFichier(html), QByteArray("\xE9\r\n"));
        QCOMPARE(lireFichier(texte), QByteArray("texte\r\n"));
    }

    // A character with no Windows-1252 byte is never replaced by "?": nothing is written, and
    // the previous document is gone so that it cannot be shown in place of the new one.
    void caractereSansOctetRefuse()
    {
        QTemporaryDir dossier;
        const QString chemin = dossier.filePath(QStringLiteral("formulaire.rtf"));
        QVERIFY(EcrireDocument(chemin, QStringLiteral("ancien")));
        DonneesFormulaire donnees = reponsesMinimales();
        donnees.champs[Champ::Ville] = QStringLiteral("Łódź");
        QVERIFY(!EcrireDocument(chemin, DocumentRtf(donnees)));
        QVERIFY(!QFile::exists(chemin));
    }

    void piedDePage()
    {
        QCOMPARE(reponsesMinimales().piedDePage(), QStringLiteral("Équipe Vigipost - Vigipost 1.0.0 - 12/12/2026"));
        DonneesFormulaire donnees = reponsesMinimales();
        donnees.aujourdhui = QDate(2027, 1, 5);
        QVERIFY(DocumentTexte(donnees).contains(QStringLiteral("\r\nÉquipe Vigipost - Vigipost 1.0.0 - 05/01/2027\r\n")));
    }

    void executerOuvreLeDocument()
    {
        EnvironnementTest env;
        const QString chemin = env.fichier(QStringLiteral("formulaire.htm"));
        QVERIFY(EcrireDocument(chemin, QStringLiteral("<html></html>")));
        Executer(env.services, nullptr, chemin, Verbe::Ouvrir, false);
        QCOMPARE(env.bureau.ouvertures, QList<QUrl>{QUrl::fromLocalFile(chemin)});
        QVERIFY(env.dialogues.messages.isEmpty());
    }

    void executerImprimeAvecLeTexte()
    {
        EnvironnementTest env;
        const QString chemin = env.fichier(QStringLiteral("formulaire.rtf"));
        QVERIFY(EcrireDocument(chemin, QStringLiteral("{\\rtf1}")));
        Executer(env.services, nullptr, chemin, Verbe::Imprimer, false, QStringLiteral("le texte"));
        QCOMPARE(env.bureau.impressions, QStringList{chemin});
        QCOMPARE(env.bureau.textesImprimes, QStringList{QStringLiteral("le texte")});
        QVERIFY(env.bureau.ouvertures.isEmpty());
    }

    void executerDocumentIntrouvable()
    {
        EnvironnementTest env;
        const QString chemin = env.fichier(QStringLiteral("formulaire.txt"));
        Executer(env.services, nullptr, chemin, Verbe::Ouvrir, false);
        QVERIFY(env.bureau.ouvertures.isEmpty());
        QCOMPARE(env.dialogues.messages.size(), 1);
        QString dossier = env.dossier();
        dossier.chop(1);
        QCOMPARE(env.dialogues.dernierTexte(),
                 chemin + QStringLiteral("\r\n est introuvable. Assurez-vous que celui-ci doit se trouver dans le "
                                         "dossier:\r\n")
                     + dossier);
        QCOMPARE(env.dialogues.messages.last().titre, QStringLiteral("Fichier introuvable"));
        QCOMPARE(env.dialogues.messages.last().icone, Dialogues::Icone::Critique);
    }

    void executerSansApplication_data()
    {
        QTest::addColumn<QString>("cible");
        QTest::addColumn<bool>("adresse");
        QTest::addColumn<bool>("impression");
        QTest::addColumn<QString>("type");
        QTest::newRow("html") << "formulaire.htm" << false << false << "HTM";
        QTest::newRow("rtf imprimé") << "formulaire.rtf" << false << true << "RTF";
        QTest::newRow("messagerie") << "mailto:contact@vigipost.example?subject=Vigipost" << true << false << "OST";
    }

    void executerSansApplication()
    {
        QFETCH(QString, cible);
        QFETCH(bool, adresse);
        QFETCH(bool, impression);
        QFETCH(QString, type);
        EnvironnementTest env;
        env.bureau.resultatOuverture = Bureau::Resultat::AucuneApplication;
        env.bureau.resultatImpression = Bureau::Resultat::AucuneApplication;
        const QString fichier = adresse ? cible : env.fichier(cible);
        if (!adresse)
            QVERIFY(EcrireDocument(fichier, QStringLiteral("document")));
        Executer(env.services, nullptr, fichier, impression ? Verbe::Imprimer : Verbe::Ouvrir, adresse);
        QCOMPARE(env.dialogues.messages.size(), 1);
        QCOMPARE(env.dialogues.dernierTexte(),
                 QStringLiteral("Aucune application associée avec le type de fichier ") + type + QStringLiteral(" ."));
        QCOMPARE(env.dialogues.messages.last().titre, QStringLiteral("Information"));
        QCOMPARE(env.dialogues.messages.last().icone, Dialogues::Icone::Information);
    }

    void executerAdresseSansFichier()
    {
        EnvironnementTest env;
        Executer(env.services, nullptr, QStringLiteral("https://www.vigipost.example"), Verbe::Ouvrir, true);
        QCOMPARE(env.bureau.ouvertures, QList<QUrl>{QUrl(QStringLiteral("https://www.vigipost.example"))});
        QVERIFY(env.dialogues.messages.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDocumentsEnregistrement)
#include "tst_documentsenregistrement.moc"
