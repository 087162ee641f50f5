#pragma once

#include <QString>
#include <QStringList>
#include <QtTest>

class QCoreApplication;

// The private keyring session of tests/trousseau/session.sh: a gnome-keyring Secret Service on a
// session bus of its own, never the user's keyring.
namespace SessionTrousseau {

// This program runs inside such a session.
bool dedans();
// Runs this program again inside a session; its exit status (77 when gnome-keyring is missing).
int relancerDedans(const QCoreApplication &application);
// One of the script's in-session commands ("verrouiller", "arreter", "entrees <clé>"): empty
// when it succeeded, otherwise its output. Its standard output goes to `sortie` when asked.
QString commande(const QStringList &arguments, QString *sortie = nullptr);
// How many entries the keyring files under the program's name and this key; -1 when the search
// failed.
int nombreEntrees(const QString &cle);

}

// The main function of a test program that must talk to a real keyring, and never the user's.
#define VIGIPOST_TEST_DANS_LA_SESSION_TROUSSEAU(Classe) VIGIPOST_TEST_DANS_LA_SESSION(Classe, QCoreApplication)
// The same, for a program that needs another kind of application (widgets).
#define VIGIPOST_TEST_DANS_LA_SESSION(Classe, TypeApplication)                                      \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        TypeApplication application(argc, argv);                                                   \
        if (!SessionTrousseau::dedans())                                                           \
            return SessionTrousseau::relancerDedans(application);                                  \
        Classe test;                                                                               \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
