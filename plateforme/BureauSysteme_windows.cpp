#include "plateforme/BureauSysteme.h"

#include <QDir>
#include <QProcess>
#include <QUrl>

#include <windows.h>
#include <shellapi.h>

namespace {

// ShellExecute answers a number above 32 on success; 31 means no application for this type.
Bureau::Resultat executer(const wchar_t *verbe, const QString &cible)
{
    const auto code = reinterpret_cast<INT_PTR>(ShellExecuteW(
        nullptr, verbe, reinterpret_cast<LPCWSTR>(cible.utf16()), nullptr, nullptr, SW_SHOWNORMAL));
    if (code > 32)
        return Bureau::Resultat::Reussi;
    return code == SE_ERR_NOASSOC ? Bureau::Resultat::AucuneApplication : Bureau::Resultat::Echec;
}

}

void BureauSysteme::ouvrir(const QUrl &adresse, Reponse reponse)
{
    const QString cible = adresse.isLocalFile() ? QDir::toNativeSeparators(adresse.toLocalFile())
                                                : adresse.toString(QUrl::FullyEncoded);
    reponse(executer(L"open", cible));
}

Bureau::Resultat BureauSysteme::imprimer(const QString &fichier, const QString &, QWidget *)
{
    return executer(L"print", QDir::toNativeSeparators(fichier));
}

bool BureauSysteme::demarrerProgramme(const QString &programme, const QStringList &arguments)
{
    return QProcess::startDetached(programme, arguments);
}
