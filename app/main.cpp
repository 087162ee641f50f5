#include "app/BureauSysteme.h"
#include "app/CleDemarrageSysteme.h"
#include "app/ConnexionInternetSysteme.h"
#include "app/DialoguesQt.h"
#include "app/HorlogeSysteme.h"
#include "app/InstanceUnique.h"
#include "app/Services.h"
#include "app/SortieSonModule.h"
#include "app/frmIntro.h"
#include "store/FichierComptes.h"
#include "store/Reglages.h"
#include "ui/mail/frmMail.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>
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

}

int main(int argc, char *argv[])
{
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
    SortieSonModule son;
    CleDemarrageSysteme demarrage;
    const Services::Plateforme plateforme{QApplication::applicationDirPath(), dialogues, bureau, horloge,
                                          connexion, son, demarrage};
    Reglages reglages;
    FichierComptes comptes(Services::CheminApplication(plateforme.dossierApplication)
                           + QStringLiteral("config.ini"));
    Services services(plateforme, reglages, comptes);

    InstanceUnique instance;
    frmIntro intro(services, instance);
    if (!intro.Form_Load())
        return 0;
    // The splash hands over to the notification window, which lives until the user quits.
    std::unique_ptr<frmMail> fenetre;
    QObject::connect(&intro, &frmIntro::dechargee, &application, [&] {
        fenetre = std::make_unique<frmMail>(services);
        QObject::connect(fenetre.get(), &frmMail::dechargee, &application, &QApplication::quit);
        fenetre->show();
    });
    intro.show();
    return application.exec();
}
