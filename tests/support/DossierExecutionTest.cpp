#include "tests/support/DossierExecutionTest.h"

#include <QDir>
#include <QFile>

DossierExecutionTest::DossierExecutionTest()
    : m_chemin(m_racine.filePath(QStringLiteral("execution")))
{
    m_valide = m_racine.isValid() && QDir().mkdir(m_chemin)
               && QFile::setPermissions(m_chemin, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
