#pragma once

#include <QString>
#include <QStringList>
#include <QtTest>

class QCoreApplication;

// The private network of tests/reseau/espace.sh: loopback only, a dnsmasq answering from a zone
// of the test's, and a test authority among the system's.
namespace EspaceReseau {

// This program runs inside such a network.
bool dedans();
// Runs this program again inside a network answering from `zone`; its exit status (77 when the
// network cannot be made here).
int relancerDedans(const QCoreApplication &application, const QString &zone);
// A certificate for these names, signed by the network's trusted authority: the path of its .pem,
// its key beside it as .key; empty, with the reason in `erreur`, when it could not be made.
QString certificat(const QString &nom, const QStringList &noms, QString &erreur);

}

// The main function of a test program that must run inside a private network answering from
// `zone`.
#define VIGIPOST_TEST_DANS_L_ESPACE_RESEAU(Classe, zone)                                            \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        QApplication application(argc, argv);                                                      \
        if (!EspaceReseau::dedans())                                                               \
            return EspaceReseau::relancerDedans(application, zone);                                \
        Classe test;                                                                               \
        return QTest::qExec(&test, argc, argv);                                                    \
    }
