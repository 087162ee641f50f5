#include "plateforme/BureauSysteme.h"

#include "plateforme/ImpressionDocument.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDesktopServices>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace {

// xdg-open's exit status when it found no application ("no method available"), and when the
// desktop's own tool (gio, kde-open, exo-open...) could not open it either.
constexpr int AucunMoyen = 3;
constexpr int EchecDuBureau = 4;

Bureau::Resultat resultatOuvreur(int code, QProcess::ExitStatus fin)
{
    if (fin != QProcess::NormalExit)
        return Bureau::Resultat::Echec;
    if (code == 0)
        return Bureau::Resultat::Reussi;
    return code == AucunMoyen || code == EchecDuBureau ? Bureau::Resultat::AucuneApplication
                                                        : Bureau::Resultat::Echec;
}

// Without the desktop's opener, Qt looks for a program itself ($BROWSER among others) and starts
// it without waiting.
void ouvrirParQt(const QUrl &adresse, const Bureau::Reponse &reponse)
{
    reponse(QDesktopServices::openUrl(adresse) ? Bureau::Resultat::Reussi : Bureau::Resultat::AucuneApplication);
}

void ouvrirParLOuvreur(const QUrl &adresse, const Bureau::Reponse &reponse)
{
    const QString ouvreur = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
    if (ouvreur.isEmpty()) {
        ouvrirParQt(adresse, reponse);
        return;
    }
    // The opener answers by its exit status, which may come only when the program it started
    // ends: it is never waited for. The process deletes itself once it has answered.
    auto *processus = new QProcess;
    processus->setStandardInputFile(QProcess::nullDevice());
    processus->setStandardOutputFile(QProcess::nullDevice());
    processus->setStandardErrorFile(QProcess::nullDevice());
    QObject::connect(processus, &QProcess::finished, processus,
                     [processus, reponse](int code, QProcess::ExitStatus fin) {
                         processus->deleteLater();
                         reponse(resultatOuvreur(code, fin));
                     });
    QObject::connect(processus, &QProcess::errorOccurred, processus,
                     [processus, adresse, reponse](QProcess::ProcessError erreur) {
                         if (erreur != QProcess::FailedToStart)
                             return;
                         processus->deleteLater();
                         ouvrirParQt(adresse, reponse);
                     });
    processus->start(ouvreur, {adresse.isLocalFile() ? adresse.toLocalFile() : adresse.toString(QUrl::FullyEncoded)});
}

}

void BureauSysteme::ouvrir(const QUrl &adresse, Reponse reponse)
{
    // The portal takes a file only as an open descriptor: files go to the opener.
    if (adresse.isLocalFile()) {
        ouvrirParLOuvreur(adresse, reponse);
        return;
    }
    // Through the desktop's portal the address travels over the session bus. On an opener's
    // command line any user of this machine could read it in the process list, and with it an
    // approval's state and challenge.
    QDBusMessage appel = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.portal.Desktop"), QStringLiteral("/org/freedesktop/portal/desktop"),
        QStringLiteral("org.freedesktop.portal.OpenURI"), QStringLiteral("OpenURI"));
    appel << QString() << adresse.toString(QUrl::FullyEncoded) << QVariantMap();
    auto *attente = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(appel, m_delaiPortail));
    QObject::connect(attente, &QDBusPendingCallWatcher::finished, attente, [attente, adresse, reponse] {
        attente->deleteLater();
        const QDBusError::ErrorType erreur = attente->error().type();
        if (!attente->isError())
            reponse(Resultat::Reussi);
        // A portal that answers late may still open the page: the opener would open it twice.
        else if (erreur == QDBusError::NoReply || erreur == QDBusError::Timeout)
            reponse(Resultat::Echec);
        // No session bus, no portal on it, or one that cannot open addresses.
        else
            ouvrirParLOuvreur(adresse, reponse);
    });
}

Bureau::Resultat BureauSysteme::imprimer(const QString &fichier, const QString &texte, QWidget *parent)
{
    return imprimerAvecDialogue(fichier, texte, parent) ? Resultat::Reussi : Resultat::Echec;
}

bool BureauSysteme::demarrerProgramme(const QString &programme, const QStringList &arguments)
{
    return QProcess::startDetached(programme, arguments);
}
