#pragma once

#include "plateforme/DossiersProgramme.h"

#include <QString>

class Bureau;
class CleDemarrage;
class ConnexionInternet;
class Dialogues;
class FichierComptes;
class Horloge;
class JetonsOAuth2;
class QUrl;
class QWidget;
class Reglages;
class SortieSon;
class Trousseau;

// The services every window shares, created once for the run and handed to each window:
// the platform layer, the settings store, the account file, and the small shell helpers.
class Services
{
public:
    struct Plateforme
    {
        DossiersProgramme dossiers;
        Dialogues &dialogues;
        Bureau &bureau;
        Horloge &horloge;
        ConnexionInternet &connexion;
        SortieSon &son;
        CleDemarrage &demarrage;
        Trousseau &trousseau;
    };

    Services(const Plateforme &plateforme, Reglages &reglages, FichierComptes &comptes);

    const DossiersProgramme &dossiers() const { return m_plateforme.dossiers; }
    Dialogues &dialogues() const { return m_plateforme.dialogues; }
    Bureau &bureau() const { return m_plateforme.bureau; }
    Horloge &horloge() const { return m_plateforme.horloge; }
    ConnexionInternet &connexion() const { return m_plateforme.connexion; }
    SortieSon &son() const { return m_plateforme.son; }
    CleDemarrage &demarrage() const { return m_plateforme.demarrage; }
    Trousseau &trousseau() const { return m_plateforme.trousseau; }
    Reglages &reglages() const { return m_reglages; }
    FichierComptes &comptes() const { return m_comptes; }
    // The access tokens of the accounts that sign in by authorization, one memory for the checks
    // and the test button, so that a refresh token the provider rotates is never used twice; none
    // where nothing signs in that way (tests that do not need it).
    JetonsOAuth2 *jetons() const { return m_jetons; }
    void setJetons(JetonsOAuth2 *jetons) { m_jetons = jetons; }

    // The application folder, where the program writes its files, ending with the system's
    // separator; the folder of the executable when it runs portable.
    QString CheminApplication() const;
    static QString CheminApplication(const QString &dossier);
    // The folder of the files it only reads (help pages, informations.txt), and the executable's
    // own folder, both ending with the separator.
    QString CheminDocuments() const;
    QString CheminProgramme() const;

    // An ordinary file (read-only allowed); false for a folder, a hidden file or nothing.
    static bool FichierExiste(const QString &chemin);
    static void CentrerFenetre(QWidget *fenetre);
    static void MettreAuPremierPlan(QWidget *fenetre, bool auPremierPlan);
    // An absolute address with a scheme, and a host where the scheme needs one.
    static bool AdresseValide(const QString &adresse);

    void OuvrirAdresseInternet(const QString &adresse, QWidget *demandeur) const;
    void AfficherAide(const QString &page, QWidget *demandeur) const;
    // Hands an address or a file to the desktop without waiting; only when no application can
    // open it, says `sansApplication` in a message box with this title, over `demandeur` while
    // it is still open.
    void OuvrirAvecLeBureau(const QUrl &adresse, QWidget *demandeur, const QString &sansApplication,
                            const QString &titre = QStringLiteral("Vigipost")) const;

private:
    Plateforme m_plateforme;
    Reglages &m_reglages;
    FichierComptes &m_comptes;
    JetonsOAuth2 *m_jetons = nullptr;
};
