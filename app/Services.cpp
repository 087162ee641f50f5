#include "app/Services.h"

#include "app/Bureau.h"
#include "app/Dialogues.h"

#include <QDir>
#include <QFileInfo>
#include <QScreen>
#include <QUrl>
#include <QWidget>

namespace {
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
    return CheminApplication(m_plateforme.dossierApplication);
}

QString Services::CheminApplication(const QString &dossierApplication)
{
    QString dossier = QDir::toNativeSeparators(dossierApplication);
    if (!dossier.endsWith(QDir::separator()))
        dossier += QDir::separator();
    return dossier;
}

bool Services::FichierExiste(const QString &chemin)
{
    const QFileInfo fichier(chemin);
    return fichier.isFile() && !fichier.isHidden();
}

void Services::CentrerFenetre(QWidget *fenetre)
{
    const QScreen *ecran = fenetre->screen();
    if (!ecran)
        return;
    const QRect zone = ecran->geometry();
    const QSize taille = fenetre->frameGeometry().size();
    fenetre->move(zone.x() + (zone.width() - taille.width()) / 2,
                  zone.y() + (zone.height() - taille.height()) / 2);
}

void Services::MettreAuPremierPlan(QWidget *fenetre, bool auPremierPlan)
{
    const bool visible = fenetre->isVisible();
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
    static const QStringList schemasAvecHote = {
        QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("ftp"),
        QStringLiteral("ftps"), QStringLiteral("sftp"), QStringLiteral("ws"), QStringLiteral("wss"),
    };
    if (schemasAvecHote.contains(url.scheme().toLower()))
        return !url.host().isEmpty();
    return !url.path().isEmpty() || !url.host().isEmpty();
}

void Services::OuvrirAdresseInternet(const QString &adresse, QWidget *demandeur) const
{
    const QString texte = adresse.trimmed();
    if (!AdresseValide(texte)) {
        dialogues().message(demandeur, QStringLiteral("L'adresse Internet [") + texte
                                           + QStringLiteral("] ne semble pas correcte."));
        return;
    }
    if (bureau().ouvrir(QUrl(texte, QUrl::StrictMode)) == Bureau::Resultat::AucuneApplication) {
        dialogues().message(demandeur, QStringLiteral("Aucune application ne permet de visiter le "
                                                      "site Internet dont l'adresse est:")
                                           + FinDeLigne + texte);
    }
}

void Services::AfficherAide(const QString &page, QWidget *demandeur) const
{
    const QString chemin = CheminApplication() + page;
    if (!FichierExiste(chemin)) {
        dialogues().message(demandeur,
                            QStringLiteral("Fichier d'aide <") + page + QStringLiteral("> introuvable.")
                                + FinDeLigne
                                + QStringLiteral("Assurez-vous que celui-ci doit se trouver dans le dossier:")
                                + FinDeLigne + CheminApplication(),
                            Dialogues::Icone::Critique);
        return;
    }
    if (bureau().ouvrir(QUrl::fromLocalFile(chemin)) == Bureau::Resultat::AucuneApplication) {
        dialogues().message(demandeur,
                            QStringLiteral("Aucune application associée avec ce type de fichier [HTM]."));
    }
}
