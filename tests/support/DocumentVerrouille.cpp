#include "tests/support/DocumentVerrouille.h"

#include <QFileInfo>
#include <QProcess>

DocumentVerrouille::DocumentVerrouille(const QString &chemin)
    : m_chemin(chemin)
    , m_dossier(QFileInfo(chemin).absolutePath())
    , m_droits(QFile::permissions(m_dossier))
{
    QFile::setPermissions(m_dossier, QFile::ReadOwner | QFile::ExeOwner);
    QFile sonde(m_dossier + QStringLiteral("/sonde"));
    if (!sonde.open(QIODevice::WriteOnly)) {
        m_actif = true;
        return;
    }
    sonde.remove();
    QFile::setPermissions(m_dossier, m_droits);
    m_immuable = QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), m_chemin}) == 0;
    m_actif = m_immuable;
}

DocumentVerrouille::~DocumentVerrouille()
{
    if (m_immuable)
        QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), m_chemin});
    QFile::setPermissions(m_dossier, m_droits);
}
