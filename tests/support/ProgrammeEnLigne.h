#pragma once

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// The program run from a terminal without any display, with a private home (`maison`):
// `programme` is the executable to run. It must end, normally: a failure of the test otherwise.
void executerEnLigne(QProcess &processus, const QString &programme, const QTemporaryDir &maison,
                     const QStringList &arguments);

// "vigipost --rechercher <adresse>" run by a copy of the program in a folder of its own, beside
// a providers file of this text (portable, it is the shipped file and the user's at once): its
// error output, standard output and exit code must be these, and it writes nothing beside itself.
void verifierRechercheEnLigne(const QByteArray &fournisseurs, const QString &adresse, const QString &erreurs,
                              const QString &sortie, int code);
