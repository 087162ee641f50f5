#include "plateforme/DossiersProgramme.h"

#include <QDir>
#include <QFileInfo>

namespace {

const QString NomFournisseurs = QStringLiteral("fournisseurs.json");

// A folder of the install, from its bin folder; the layout comes from the build's install rules.
QString dansLInstallation(const QString &dossierExecutable, const char *relatif)
{
    return QDir::cleanPath(QDir(dossierExecutable).filePath(QString::fromUtf8(relatif)));
}

}

QString DossiersProgramme::fournisseursLivres() const
{
    return QDir(documents).filePath(NomFournisseurs);
}

QString DossiersProgramme::fournisseursUtilisateur() const
{
    return QDir(donnees).filePath(NomFournisseurs);
}

DossiersProgramme DossiersProgramme::portable(const QString &dossierExecutable)
{
    return {dossierExecutable, dossierExecutable, dossierExecutable, dossierExecutable};
}

DossiersProgramme DossiersProgramme::installe(const QString &dossierExecutable, const QString &donneesUtilisateur)
{
    const QString donnees = QDir(donneesUtilisateur).filePath(QStringLiteral("vigipost"));
    // It holds the account file and its passwords: made owner-only from the start, never
    // widened afterwards. A failure shows later, where a file cannot be written.
    if (QDir().mkpath(donneesUtilisateur))
        QDir().mkdir(donnees, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return {dossierExecutable, dansLInstallation(dossierExecutable, VIGIPOST_DOCUMENTS_INSTALLES),
            dansLInstallation(dossierExecutable, VIGIPOST_MODULE_INSTALLE), donnees};
}

DossiersProgramme DossiersProgramme::choisir(const QString &dossierExecutable, const QString &donneesUtilisateur)
{
    // An install's bin folder can be writable too (for the super-user, or in a prefix inside the
    // user's home); its shared folder beside it tells it apart, and an install is never written.
    const bool installation = QFileInfo(dansLInstallation(dossierExecutable, VIGIPOST_DOCUMENTS_INSTALLES)).isDir();
    if (!installation && QFileInfo(dossierExecutable).isWritable())
        return portable(dossierExecutable);
    return installe(dossierExecutable, donneesUtilisateur);
}
