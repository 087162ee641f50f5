#include "app/BureauSysteme.h"

#include "app/ImpressionDocument.h"

#include <QDesktopServices>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>
#include <optional>

namespace {

// The desktop's default application for a file type or an address scheme, as xdg-mime knows
// it. Nothing when xdg-mime itself is missing: then only the opening attempt can tell.
std::optional<QString> applicationParDefaut(const QUrl &adresse)
{
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
        return std::nullopt;
    const QString type = adresse.isLocalFile()
        ? QMimeDatabase().mimeTypeForFile(adresse.toLocalFile()).name()
        : QStringLiteral("x-scheme-handler/") + adresse.scheme().toLower();
    QProcess requete;
    requete.start(xdgMime, {QStringLiteral("query"), QStringLiteral("default"), type});
    // A local query that answers at once; bounded so that a broken desktop never freezes us.
    if (!requete.waitForFinished(3000)) {
        requete.kill();
        return std::nullopt;
    }
    return QString::fromLocal8Bit(requete.readAllStandardOutput()).trimmed();
}

}

Bureau::Resultat BureauSysteme::ouvrir(const QUrl &adresse)
{
    const auto application = applicationParDefaut(adresse);
    if (application && application->isEmpty())
        return Resultat::AucuneApplication;
    if (QDesktopServices::openUrl(adresse))
        return Resultat::Reussi;
    return application ? Resultat::Echec : Resultat::AucuneApplication;
}

Bureau::Resultat BureauSysteme::imprimer(const QString &fichier, const QString &texte, QWidget *parent)
{
    return imprimerAvecDialogue(fichier, texte, parent) ? Resultat::Reussi : Resultat::Echec;
}

bool BureauSysteme::demarrerProgramme(const QString &programme, const QStringList &arguments)
{
    return QProcess::startDetached(programme, arguments);
}
