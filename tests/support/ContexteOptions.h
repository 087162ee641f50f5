#pragma once

#include "tests/support/EnvironnementTest.h"
#include "ui/mail/frmMail.h"
#include "ui/options/PageComptes.h"
#include "ui/options/PageMessagerie.h"
#include "ui/options/PageParametres.h"
#include "ui/options/frmOptions.h"

#include <QFile>
#include <QLineEdit>
#include <QMap>
#include <QTest>
#include <QTimer>
#include <memory>

// The options window opened over a notification window, in a whole program context, with the
// settings of a first start and the accounts of a fixture.
namespace Options {

// Text in the account file's line ends.
inline QByteArray enCrLf(QByteArray texte)
{
    return texte.replace("\r\n", "\n").replace("\n", "\r\n");
}

inline QByteArray lireOctets(const QString &chemin)
{
    QFile fichier(chemin);
    fichier.open(QIODevice::ReadOnly);
    return fichier.readAll();
}

// Perso (with a web address), the removed Ancien, Travail (not checked) and Club.
inline QByteArray comptesFixture()
{
    return enCrLf(lireOctets(QStringLiteral(VIGIPOST_FIXTURES "/options/comptes.ini")));
}

inline QMap<QString, QString> reglagesPremierDemarrage()
{
    return {
        {QStringLiteral("chemin messagerie"), QString()},
        {QStringLiteral("nom messagerie"), QString()},
        {QStringLiteral("ligne commande messagerie"), QString()},
        {QStringLiteral("son"), QString()},
        {QStringLiteral("temps affichage"), QStringLiteral("10")},
        {QStringLiteral("temps verification"), QStringLiteral("10")},
        {QStringLiteral("verification"), QStringLiteral("0")},
        {QStringLiteral("demarrage"), QStringLiteral("1")},
        {QStringLiteral("affichage zero message"), QStringLiteral("0")},
        {QStringLiteral("connexion inactive"), QStringLiteral("0")},
        {QStringLiteral("nouveaux seulement"), QStringLiteral("0")},
        {QStringLiteral("trousseau"), QStringLiteral("0")},
        {QStringLiteral("immediat"), QStringLiteral("0")},
    };
}

// Types a text into a box as the user would, over what it held.
inline void saisir(QLineEdit *zone, const QString &texte)
{
    zone->setFocus();
    QTest::keyClick(zone, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(zone, Qt::Key_Delete);
    for (const QChar caractere : texte) {
        if (caractere.unicode() < 0x80)
            QTest::keyClicks(zone, QString(caractere));
        else
            QTest::sendKeyEvent(QTest::Click, zone, Qt::Key_unknown, QString(caractere), Qt::NoModifier);
    }
}

// What a refused operation must leave untouched.
struct Ecrits
{
    QByteArray comptes;
    QByteArray reglages;
    QStringList demarrage;
};

class Contexte
{
public:
    explicit Contexte(const QByteArray &comptes = comptesFixture(),
                      const QMap<QString, QString> &reglages = reglagesPremierDemarrage(),
                      FausseCleDemarrage *cleDemarrage = nullptr, FauxDialogues *faussesBoites = nullptr,
                      EnvironnementTest::Disposition disposition = EnvironnementTest::Disposition::Portable)
        : env(disposition)
        , demarrage(cleDemarrage ? *cleDemarrage : env.demarrage)
        , dialogues(faussesBoites ? *faussesBoites : env.dialogues)
        , services(Services::Plateforme{env.dossiers, dialogues, env.bureau, env.horloge, env.connexion, env.son,
                                        demarrage, env.trousseau},
                   env.reglages, env.comptes)
    {
        for (auto valeur = reglages.cbegin(); valeur != reglages.cend(); ++valeur)
            env.reglages.ecrire(valeur.key(), valeur.value());
        if (!comptes.isNull())
            env.ecrireComptes(comptes);
        fenetre = std::make_unique<frmMail>(services);
        // The tests drive time themselves.
        fenetre->findChild<QTimer *>(QStringLiteral("Timer1"))->stop();
    }

    // Opens the options window and makes it the active one, as the tray menu does.
    bool ouvrir()
    {
        options = std::make_unique<frmOptions>(services);
        fenetre->suivreOptions(*options);
        options->show();
        return QTest::qWaitForWindowActive(options.get());
    }

    Ecrits ecrits() const
    {
        return {env.lireComptes(), lireOctets(env.cheminReglages()), demarrage.operations};
    }

    PageComptes &comptes() const { return *options->pageComptes; }
    PageMessagerie &messagerie() const { return *options->pageMessagerie; }
    PageParametres &parametres() const { return *options->pageParametres; }
    QWidget *focus() const { return options->focusWidget(); }

    EnvironnementTest env;
    // The log-on entry's fake: the environment's own, or one that looks at the moment of the call.
    FausseCleDemarrage &demarrage;
    // The message boxes' fake: the environment's own, or one that looks at the moment of the call.
    FauxDialogues &dialogues;
    Services services;
    std::unique_ptr<frmMail> fenetre;
    std::unique_ptr<frmOptions> options;
};

}

// Compares what was written with what was there before; nothing must have changed.
#define VERIFIER_RIEN_ECRIT(contexte, avant)                                                       \
    do {                                                                                           \
        const Options::Ecrits apres = (contexte).ecrits();                                         \
        QCOMPARE(apres.comptes, (avant).comptes);                                                  \
        QCOMPARE(apres.reglages, (avant).reglages);                                                \
        QCOMPARE(apres.demarrage, (avant).demarrage);                                              \
    } while (false)
