/*
 * Helpers for the windows: folder paths ending with a native separator, file and address checks,
 * window placement, and opening addresses or help pages through the desktop. Every opening goes
 * through OuvrirAvecLeBureau, which hands the address to bureau() and speaks through dialogues()
 * only when no application can open it. The object holds references to the platform, the settings
 * and the accounts, so those must outlive it.
 */
#include "plateforme/Services.h"

#include "plateforme/Bureau.h"
#include "plateforme/Dialogues.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QScreen>
#include <QUrl>
#include <QWidget>

namespace {
// Messages break lines with CR LF; DialoguesQt turns them into LF for display.
const QString FinDeLigne = QStringLiteral("\r\n");
}

Services::Services(const Plateforme &plateforme, Reglages &reglages, FichierComptes &comptes)
    : m_plateforme(plateforme)
    , m_reglages(reglages)
    , m_comptes(comptes)
{
}

QString Services::CheminApplication() const
{
    // This one gives the data folder; the executable's folder is CheminProgramme.
    return CheminApplication(m_plateforme.dossiers.donnees);
}

QString Services::CheminDocuments() const
{
    return CheminApplication(m_plateforme.dossiers.documents);
}

QString Services::CheminProgramme() const
{
    return CheminApplication(m_plateforme.dossiers.executable);
}

QString Services::CheminApplication(const QString &dossierApplication)
{
    QString dossier = QDir::toNativeSeparators(dossierApplication);
    // Example: "/home/u/vigipost" becomes "/home/u/vigipost/", and on Windows "C:/App" becomes
    // "C:\App\"; a separator already at the end is not doubled.
    if (!dossier.endsWith(QDir::separator()))
        dossier += QDir::separator();
    return dossier;
}

bool Services::FichierExiste(const QString &chemin)
{
    const QFileInfo fichier(chemin);
    // Hidden files count as absent, as do folders and missing paths.
    return fichier.isFile() && !fichier.isHidden();
}

void Services::CentrerFenetre(QWidget *fenetre)
{
    const QScreen *ecran = fenetre->screen();
    // A window with no screen is left where it is.
    if (!ecran)
        return;
    const QRect zone = ecran->geometry();
    const QSize taille = fenetre->frameGeometry().size();
    // Example: a 400 by 300 frame on a 1920 by 1080 screen at 0,0 moves to 760,390; the whole
    // screen geometry is used, not its available area.
    fenetre->move(zone.x() + (zone.width() - taille.width()) / 2,
                  zone.y() + (zone.height() - taille.height()) / 2);
}

void Services::MettreAuPremierPlan(QWidget *fenetre, bool auPremierPlan)
{
    const bool visible = fenetre->isVisible();
    // Position and visibility are read before the flag changes, since setting flags hides the
    // window.
    const QPoint position = fenetre->pos();
    fenetre->setWindowFlag(Qt::WindowStaysOnTopHint, auPremierPlan);
    // Changing a window's flags hides it; it keeps its place and its visibility.
    fenetre->move(position);
    if (visible)
        fenetre->show();
}

bool Services::AdresseValide(const QString &adresse)
{
    const QUrl url(adresse, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        return false;
    // For these schemes an address without a host, such as "http:foo", is refused.
    static const QStringList schemasAvecHote = {
        QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
        QStringLiteral("ftps"), QStringLiteral("sftp"), QStringLiteral("ws"), QStringLiteral("wss"),
    };
    if (schemasAvecHote.contains(url.scheme().toLower()))
        return !url.host().isEmpty();
    // Any other scheme, such as mailto or file, needs a path or a host.
    return !url.path().isEmpty() || !url.host().isEmpty();
}

void Services::OuvrirAdresseInternet(const QString &adresse, QWidget *demandeur) const
{
    // Blanks at either end are dropped before the check, and the message shows the trimmed text.
    const QString texte = adresse.trimmed();
    if (!AdresseValide(texte)) {
        dialogues().message(demandeur, QStringLiteral("L'adresse Internet [") + texte
                                           + QStringLiteral("] ne semble pas correcte."));
        return;
    }
    // Parsed again in strict mode, as AdresseValide did, so the address opened is the one checked.
    OuvrirAvecLeBureau(QUrl(texte, QUrl::StrictMode), demandeur,
                       QStringLiteral("Aucune application ne permet de visiter le site Internet dont l'adresse est:")
                           + FinDeLigne + texte);
}

void Services::AfficherAide(const QString &page, QWidget *demandeur) const
{
    // page is relative to the documents folder, whose path already ends with a separator.
    const QString chemin = CheminDocuments() + page;
    if (!FichierExiste(chemin)) {
        dialogues().message(demandeur,
                            QStringLiteral("Fichier d'aide <") + page + QStringLiteral("> introuvable.")
                                + FinDeLigne
                                + QStringLiteral("Assurez-vous que celui-ci doit se trouver dans le dossier:")
                                + FinDeLigne + CheminDocuments(),
                            Dialogues::Icone::Critique);
        return;
    }
    OuvrirAvecLeBureau(QUrl::fromLocalFile(chemin), demandeur,
                       QStringLiteral("Aucune application associée avec ce type de fichier [HTM]."));
}

void Services::OuvrirAvecLeBureau(const QUrl &adresse, QWidget *demandeur, const QString &sansApplication,
                                  const QString &titre) const
{
    // The answer may come once the asking window has closed: the message then stands alone.
    bureau().ouvrir(adresse, [this, fenetre = QPointer<QWidget>(demandeur), sansApplication,
                              titre](Bureau::Resultat resultat) {
        // Any other result shows nothing.
        if (resultat == Bureau::Resultat::AucuneApplication)
            dialogues().message(fenetre, sansApplication, Dialogues::Icone::Information, titre);
    });
}
