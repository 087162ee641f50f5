#include "app/BureauSysteme.h"
#include "app/CanalActions.h"
#include "app/CleDemarrageSysteme.h"
#include "app/ConnexionInternetSysteme.h"
#include "app/DialoguesQt.h"
#include "app/FichierExecution.h"
#include "app/HorlogeSysteme.h"
#include "app/InstanceUnique.h"
#include "app/LigneCommande.h"
#include "app/Services.h"
#include "app/SortieSonModule.h"
#include "app/TrousseauSysteme.h"
#include "app/frmIntro.h"
#include "store/FichierComptes.h"
#include "store/Reglages.h"
#include "ui/mail/frmMail.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QStandardPaths>
#include <QTranslator>
#include <cstdio>
#include <memory>

namespace {

// A Wayland session does not let a program place its own windows, and the notification
// window must slide in from the screen's edge: use XWayland when it is there.
void choisirPlateformeGraphique()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        && !qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "xcb");
}

void chargerTraductionFrancaise(QApplication &application, QTranslator &traduction)
{
    if (traduction.load(QLocale(QLocale::French), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        application.installTranslator(&traduction);
}

void ecrire(std::FILE *flux, const QString &texte)
{
    std::fputs(texte.toLocal8Bit().constData(), flux);
}

}

int main(int argc, char *argv[])
{
    choisirPlateformeGraphique();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vigipost"));
    QApplication::setOrganizationName(QStringLiteral("Vigipost"));
    QApplication::setQuitOnLastWindowClosed(false);

    const LigneCommande ligne = LigneCommande::analyser(QApplication::arguments());
    if (!ligne.erreur.isEmpty()) {
        ecrire(stderr, QStringLiteral("vigipost : ") + ligne.erreur + QLatin1Char('\n') + LigneCommande::usage());
        return 2;
    }
    if (ligne.aide) {
        ecrire(stdout, LigneCommande::usage());
        return 0;
    }
    // An action goes to the instance already running; without one, "quitter" has nothing to do
    // and the others start the program, which then acts.
    const QString canalActions = FichierExecution(QStringLiteral(".socket"));
    if (ligne.action
        && (TransmettreAction(canalActions, *ligne.action) || *ligne.action == ActionProgramme::Quitter))
        return 0;

    QLocale::setDefault(QLocale(QLocale::French, QLocale::France));
    QTranslator traduction;
    chargerTraductionFrancaise(application, traduction);

    DialoguesQt dialogues;
    BureauSysteme bureau;
    HorlogeSysteme horloge;
    ConnexionInternetSysteme connexion;
    const DossiersProgramme dossiers = DossiersProgramme::choisir(
        QApplication::applicationDirPath(), QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    SortieSonModule son(dossiers.module);
    CleDemarrageSysteme demarrage;
    TrousseauSysteme trousseau;
    const Services::Plateforme plateforme{dossiers, dialogues, bureau, horloge, connexion, son, demarrage, trousseau};
    Reglages reglages;
    FichierComptes comptes(Services::CheminApplication(dossiers.donnees) + QStringLiteral("config.ini"));
    Services services(plateforme, reglages, comptes);

    InstanceUnique instance;
    frmIntro intro(services, instance);
    if (!intro.Form_Load())
        return 0;
    ServeurActions serveur;
    serveur.ecouter(canalActions);
    // Actions asked before the notification window is there wait for it, this start's own first.
    // They reach it queued: the menu's handlers open modal windows, which must not run inside the
    // socket's or the splash timer's handling.
    QList<ActionProgramme> enAttente;
    if (ligne.action)
        enAttente.append(*ligne.action);
    std::unique_ptr<frmMail> fenetre;
    const auto agir = [&fenetre](ActionProgramme action) {
        QMetaObject::invokeMethod(
            fenetre.get(), [&fenetre, action] { fenetre->executerAction(action); }, Qt::QueuedConnection);
    };
    QObject::connect(&serveur, &ServeurActions::actionDemandee, &application, [&](ActionProgramme action) {
        if (fenetre)
            agir(action);
        else
            enAttente.append(action);
    });
    // The splash hands over to the notification window, which lives until the user quits.
    QObject::connect(&intro, &frmIntro::dechargee, &application, [&] {
        fenetre = std::make_unique<frmMail>(services);
        QObject::connect(fenetre.get(), &frmMail::dechargee, &application, &QApplication::quit);
        fenetre->show();
        for (ActionProgramme action : std::as_const(enAttente))
            agir(action);
        enAttente.clear();
    });
    intro.show();
    return application.exec();
}
