#pragma once

#include <QString>
#include <QTemporaryDir>

// A runtime folder of the test's own, for the test and the programs it starts: owner-only, inside
// a temporary folder that is the user's alone, since the program refuses a folder that others
// could replace from the folder above it (as /tmp). The test names it in XDG_RUNTIME_DIR.
class DossierExecutionTest
{
public:
    DossierExecutionTest();

    bool isValid() const { return m_valide; }
    QString path() const { return m_chemin; }
    QString filePath(const QString &nom) const { return m_chemin + QLatin1Char('/') + nom; }

private:
    QTemporaryDir m_racine;
    QString m_chemin;
    bool m_valide = false;
};
