#include "app/CanalActions.h"
#include "app/DossierExecution.h"
#include "app/InstanceUnique.h"
#include "app/LigneCommande.h"
#include "app/SessionGraphique.h"
#include "app/frmIntro.h"
#include "auth/JetonsOAuth2.h"
#include "discover/Fournisseurs.h"
#include "discover/RechercheEnLigne.h"
#include "plateforme/BureauSysteme.h"
#include "plateforme/CleDemarrageSysteme.h"
#include "plateforme/ConnexionInternetSysteme.h"
#include "plateforme/DialoguesQt.h"
#include "plateforme/HorlogeSysteme.h"
#include "plateforme/Services.h"
#include "plateforme/SommeilEtReseauSysteme.h"
#include "plateforme/SortieSonModule.h"
#include "plateforme/TrousseauSysteme.h"
#include "store/FichierComptes.h"
#include "store/Reglages.h"
#include "ui/mail/frmMail.h"

#include <QApplication>
#include <QCoreApplication>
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

QStringList argumentsDe(int argc, char *argv[])
{
    QStringList arguments;
    for (int index = 0; index < argc; ++index)
        arguments.append(QString::fromLocal8Bit(argv[index]));
    return arguments;
}

// Hands the action to the instance already running; false when none listens. The socket wants
// an event dispatcher, which a core application gives without needing a display.
bool transmettreAction(int &argc, char *argv[], ActionProgramme action)
{
    const DossierExecution dossier = DossierExecution::choisir(DossierExecution::Creation::Non);
    if (dossier.chemin.isEmpty())
        return false;
    const QCoreApplication noyau(argc, argv);
    return TransmettreAction(dossier.fichier(QStringLiteral(".socket")), action);
}

// Prints the settings found for an address, from the program's providers file and the user's
// own. Needs no display and leaves a running Vigipost alone.
int rechercherReglages(int &argc, char *argv[], const QString &adresse)
{
    QCoreApplication noyau(argc, argv);
    const DossiersProgramme dossiers = DossiersProgramme::choisir(
        QCoreApplication::applicationDirPath(), QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    RechercheEnLigne recherche(dossiers.fournisseursLivres(), dossiers.fournisseursUtilisateur());
    QObject::connect(&recherche, &RechercheEnLigne::terminee, &noyau, &QCoreApplication::exit, Qt::QueuedConnection);
    if (!recherche.demarrer(adresse))
        return RechercheEnLigne::AdresseIncorrecte;
    return noyau.exec();
}

}

int main(int argc, char *argv[])
{
    // What opens no window is answered before anything needs a display.
    const LigneCommande ligne = LigneCommande::analyser(argumentsDe(argc, argv));
    if (!ligne.erreur.isEmpty()) {
        ecrire(stderr, QStringLiteral("vigipost : ") + ligne.erreur + QLatin1Char('\n') + LigneCommande::usage());
        return 2;
    }
    if (ligne.aide) {
        ecrire(stdout, LigneCommande::usage());
        return 0;
    }
    if (ligne.adresseRecherchee)
        return rechercherReglages(argc, argv, *ligne.adresseRecherchee);
    // An action goes to the instance already running; without one, "quitter" has nothing to do
    // and the others start the program, which then acts.
    if (ligne.action
        && (transmettreAction(argc, argv, *ligne.action) || *ligne.action == ActionProgramme::Quitter))
        return 0;
    if (!SessionGraphiqueDisponible()) {
        ecrire(stderr, QStringLiteral("vigipost : Vigipost a besoin d'une session graphique pour démarrer "
                                      "(ni DISPLAY ni WAYLAND_DISPLAY n'est défini).\n"));
        return 1;
    }

    choisirPlateformeGraphique();
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vigipost"));
    QApplication::setOrganizationName(QStringLiteral("Vigipost"));
    QApplication::setQuitOnLastWindowClosed(false);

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
    SommeilEtReseauSysteme sommeilEtReseau;
    const Services::Plateforme plateforme{dossiers, dialogues, bureau, horloge, connexion, son, demarrage, trousseau};
    Reglages reglages;
    FichierComptes comptes(Services::CheminApplication(dossiers.donnees) + QStringLiteral("config.ini"));
    Services services(plateforme, reglages, comptes);
    // The providers' files are read at each renewal: a corrected one counts without a restart.
    JetonsOAuth2 jetons(comptes, Fournisseurs::autorisations(dossiers));
    services.setJetons(&jetons);

    const DossierExecution execution = DossierExecution::choisir(DossierExecution::Creation::Oui);
    InstanceUnique instance(execution);
    frmIntro intro(services, instance);
    if (!intro.Form_Load())
        return 0;
    ServeurActions serveur;
    const QString canalActions = execution.fichier(QStringLiteral(".socket"));
    if (!serveur.ecouter(canalActions)) {
        // Told once the program runs: it still checks the mail, only second starts cannot reach it.
        QMetaObject::invokeMethod(
            &application,
            [&] {
                dialogues.message(nullptr, serveur.texteEchec(canalActions), Dialogues::Icone::Avertissement,
                                  QStringLiteral("Vigipost"));
            },
            Qt::QueuedConnection);
    }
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
        fenetre->planificateur().suivre(sommeilEtReseau);
        fenetre->show();
        for (ActionProgramme action : std::as_const(enAttente))
            agir(action);
        enAttente.clear();
    });
    intro.show();
    return application.exec();
}
