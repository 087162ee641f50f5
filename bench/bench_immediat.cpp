// The immediate mode against a local Dovecot. First, from a message's delivery into a maildir to
// the window being asked to slide in (its slide timer starts then; the first step follows on that
// timer's first tick, 100 ms later): the median and the worst case over the deliveries, for an
// account signed in by its password, then for the same mailbox signed in by authorization (a
// token from a local authorization server, which the Dovecot asks about it). Then
// five IDLE accounts at rest: the process's CPU time and its main thread's voluntary context
// switches (its wake-ups) per minute, next to the same scheduler with five POP3 accounts and no
// connection open. Run: bench_immediat [deliveries, at least 20] [seconds at rest] (Dovecot must
// be installed).

#include "auth/FabriqueIdentifiants.h"
#include "auth/JetonsOAuth2.h"
#include "bench/ConnexionPresente.h"
#include "check/Planificateur.h"
#include "check/SurveillanceImmediate.h"
#include "plateforme/TrousseauSysteme.h"
#include "store/FichierComptes.h"
#include "store/Reglages.h"
#include "tests/support/ServeurAutorisationTest.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScopeGuard>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <ctime>

namespace {

double cpuMs()
{
    return 1000.0 * double(std::clock()) / CLOCKS_PER_SEC;
}

// The main thread's voluntary context switches so far: each one is a wake-up after a wait.
qint64 reveils()
{
    QFile etat(QStringLiteral("/proc/self/status"));
    if (!etat.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &ligne : etat.readAll().split('\n')) {
        if (ligne.startsWith("voluntary_ctxt_switches:"))
            return ligne.mid(ligne.indexOf(':') + 1).trimmed().toLongLong();
    }
    return 0;
}

// Runs the event loop until `fini` holds or `limiteMs` has passed; false on the limit.
template<typename Condition>
bool attendre(Condition fini, int limiteMs)
{
    QElapsedTimer mur;
    mur.start();
    while (!fini()) {
        if (mur.elapsed() > limiteMs)
            return false;
        QEventLoop boucle;
        QTimer::singleShot(5, &boucle, &QEventLoop::quit);
        boucle.exec();
    }
    return true;
}

// Rests `secondes` with the event loop running: the CPU milliseconds and wake-ups per minute.
std::pair<double, double> repos(int secondes)
{
    const double cpuAvant = cpuMs();
    const qint64 reveilsAvant = reveils();
    QEventLoop boucle;
    QTimer::singleShot(secondes * 1000, &boucle, &QEventLoop::quit);
    boucle.exec();
    const double parMinute = 60.0 / secondes;
    return {(cpuMs() - cpuAvant) * parMinute, double(reveils() - reveilsAvant) * parMinute};
}

QByteArray compte(const QString &nom, const QString &utilisateur, const QString &protocole, quint16 port)
{
    return QStringLiteral("[%1]\r\nserveur=127.0.0.1\r\nutilisateur=%2\r\npasse=passe-%2\r\nurl=\r\nverification=OUI\r\n"
                          "securite=AUCUNE\r\nport=%3\r\nprotocole=%4\r\n")
        .arg(nom, utilisateur)
        .arg(port)
        .arg(protocole)
        .toLatin1();
}

const char *const Utilisateurs[] = {"vide", "un", "trois", "beaucoup", "vide"};

}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream sortie(stdout);
    const QStringList arguments = application.arguments();
    const int livraisons = std::max(20, arguments.value(1, QStringLiteral("25")).toInt());
    const int secondesDeRepos = std::max(10, arguments.value(2, QStringLiteral("60")).toInt());

    QTemporaryDir dossier;
    QTemporaryDir dossierServeur;
    QStringList ports;
    {
        QTcpServer libres[4];
        for (QTcpServer &libre : libres) {
            libre.listen(QHostAddress::LocalHost, 0);
            ports << QString::number(libre.serverPort());
        }
    }
    // Validates the tokens of the account signed in by authorization.
    ServeurAutorisationTest autorisation;
    QProcess serveur;
    serveur.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environnement = QProcessEnvironment::systemEnvironment();
    environnement.insert(QStringLiteral("DOVECOT_OAUTH2_INTROSPECTION"),
                         autorisation.adresse(QStringLiteral("/introspection")).toString());
    serveur.setProcessEnvironment(environnement);
    serveur.start(QStringLiteral(VIGIPOST_SOURCES "/tests/dovecot/serveur.sh"),
                  QStringList{QStringLiteral("start"), dossierServeur.path()} + ports);
    if (!serveur.waitForFinished(60000) || serveur.exitCode() != 0) {
        sortie << "Dovecot n'a pas pu démarrer : " << serveur.readAll() << Qt::endl;
        return 1;
    }
    // Stopped however the bench ends, before its folder goes.
    const auto arret = qScopeGuard([&dossierServeur] {
        QProcess arreter;
        arreter.start(QStringLiteral(VIGIPOST_SOURCES "/tests/dovecot/serveur.sh"),
                      {QStringLiteral("stop"), dossierServeur.path()});
        arreter.waitForFinished(60000);
    });
    const quint16 portPop3 = ports.at(0).toUShort();
    const quint16 portImap = ports.at(2).toUShort();
    const QList<QSslCertificate> autorites =
        QSslCertificate::fromPath(dossierServeur.filePath(QStringLiteral("tls/autorite.pem")));

    ConnexionPresente connexion;
    FichierComptes comptes(dossier.filePath(QStringLiteral("config.ini")));
    Reglages reglages(dossier.filePath(QStringLiteral("reglages.ini")));
    TrousseauSysteme trousseau;
    const FabriqueIdentifiants identifiants(reglages, trousseau);
    reglages.ecrire(CleReglage::Immediat, QStringLiteral("1"));
    const auto ecrireComptes = [&](const QString &protocole, quint16 port, int nombre) {
        QByteArray texte = ";Vigipost\r\n\r\n";
        for (int index = 0; index < nombre; ++index)
            texte += compte(QStringLiteral("Compte%1").arg(index), QString::fromLatin1(Utilisateurs[index]), protocole, port);
        QFile fichier(comptes.chemin());
        return fichier.open(QIODevice::WriteOnly) && fichier.write(texte) == texte.size();
    };
    const auto premierCycle = [&](Planificateur &planificateur) {
        bool decision = false;
        QObject contexte;
        QObject::connect(&planificateur, &Planificateur::decisionTerminee, &contexte, [&decision] { decision = true; });
        planificateur.LancerVerification();
        return attendre([&] { return decision; }, 60000);
    };

    // Deliveries into the first account's mailbox, one at a time once the IDLE is back; the account
    // signs in as `identifiantsDuCompte` says.
    int serie = 0;
    const auto livrer = [&](const QString &nom, const FabriqueIdentifiants &identifiantsDuCompte) {
        ++serie;
        Planificateur planificateur(connexion, comptes, reglages, identifiantsDuCompte);
        planificateur.immediat().setAutorites(autorites);
        const QString section = QStringLiteral("Compte0");
        if (!premierCycle(planificateur)
            || !attendre([&] { return planificateur.immediat().connectee(section); }, 30000)) {
            sortie << "La connexion immédiate (" << nom << ") ne s'est pas ouverte." << Qt::endl;
            return false;
        }
        QElapsedTimer mur;
        qint64 glissementNs = -1;
        QObject::connect(&planificateur, &Planificateur::glissementDemande, [&] { glissementNs = mur.nsecsElapsed(); });
        const QString boite = dossierServeur.filePath(QStringLiteral("boites/vide/Maildir/"));
        QList<double> delais;
        for (int index = 0; index < livraisons; ++index) {
            // The IDLE is under way again after the last count.
            attendre([] { return false; }, 300);
            const QString fichier = QStringLiteral("1800000000.M%1P%2.bench").arg(index).arg(serie);
            QFile message(boite + QStringLiteral("tmp/") + fichier);
            message.open(QIODevice::WriteOnly);
            message.write("From: a@exemple.invalid\nTo: b@exemple.invalid\nSubject: Banc\n\nCorps.\n");
            message.close();
            glissementNs = -1;
            mur.start();
            QFile::rename(boite + QStringLiteral("tmp/") + fichier, boite + QStringLiteral("new/") + fichier);
            if (!attendre([&] { return glissementNs >= 0; }, 60000)) {
                sortie << "Livraison " << index + 1 << " (" << nom << ") jamais annoncée." << Qt::endl;
                return false;
            }
            delais << glissementNs / 1e6;
        }
        std::sort(delais.begin(), delais.end());
        const double mediane = delais.size() % 2 ? delais.at(delais.size() / 2)
                                                 : (delais.at(delais.size() / 2 - 1) + delais.at(delais.size() / 2)) / 2;
        sortie << "Livraison -> glissement demandé, " << nom << " (" << livraisons << " livraisons) : médiane "
               << QString::number(mediane, 'f', 1) << " ms, pire " << QString::number(delais.last(), 'f', 1)
               << " ms, meilleur " << QString::number(delais.first(), 'f', 1) << " ms" << Qt::endl;
        return true;
    };
    ecrireComptes(QStringLiteral("IMAP"), portImap, 1);
    if (!livrer(QStringLiteral("mot de passe"), identifiants))
        return 1;
    // The same mailbox signed in by authorization over STARTTLS: a token from the local
    // authorization server, which the Dovecot asks about each one.
    {
        const auto fournisseurs = [&autorisation](const QString &) -> std::optional<ParametresOAuth2> {
            return autorisation.parametres();
        };
        JetonsOAuth2 jetons(comptes, fournisseurs);
        const FabriqueIdentifiants parAutorisation(reglages, trousseau, &jetons, fournisseurs);
        const QByteArray texte = ";Vigipost\r\n\r\n[Compte0]\r\nserveur=127.0.0.1\r\nutilisateur=vide\r\npasse=\r\nurl=\r\n"
                                 "verification=OUI\r\nsecurite=STARTTLS\r\nport="
                                 + QByteArray::number(portImap) + "\r\nprotocole=IMAP\r\nauthentification=OAUTH2\r\n"
                                 "fournisseur=banc\r\njeton=" + autorisation.creerJetonRafraichissement(QStringLiteral("vide")).toLatin1() + "\r\n";
        QFile fichier(comptes.chemin());
        if (!fichier.open(QIODevice::WriteOnly) || fichier.write(texte) != texte.size())
            return 1;
        fichier.close();
        if (!livrer(QStringLiteral("autorisation"), parAutorisation))
            return 1;
    }

    // At rest: five POP3 accounts between two checks, then five IDLE accounts listening.
    {
        ecrireComptes(QStringLiteral("POP3"), portPop3, 5);
        Planificateur planificateur(connexion, comptes, reglages, identifiants);
        premierCycle(planificateur);
        const auto [cpu, reveilsParMinute] = repos(secondesDeRepos);
        sortie << "Repos, 5 comptes POP3 : " << QString::number(cpu, 'f', 2) << " ms de CPU par minute, "
               << QString::number(reveilsParMinute, 'f', 1) << " réveils par minute (mesuré sur " << secondesDeRepos
               << " s)" << Qt::endl;
    }
    {
        ecrireComptes(QStringLiteral("IMAP"), portImap, 5);
        Planificateur planificateur(connexion, comptes, reglages, identifiants);
        premierCycle(planificateur);
        const bool toutesOuvertes = attendre(
            [&] {
                for (int index = 0; index < 5; ++index) {
                    if (!planificateur.immediat().connectee(QStringLiteral("Compte%1").arg(index)))
                        return false;
                }
                return true;
            },
            30000);
        if (!toutesOuvertes) {
            sortie << "Les cinq connexions immédiates ne se sont pas ouvertes." << Qt::endl;
            return 1;
        }
        attendre([] { return false; }, 1000);
        const auto [cpu, reveilsParMinute] = repos(secondesDeRepos);
        sortie << "Repos, 5 comptes IMAP en IDLE : " << QString::number(cpu, 'f', 2) << " ms de CPU par minute, "
               << QString::number(reveilsParMinute, 'f', 1) << " réveils par minute (mesuré sur " << secondesDeRepos
               << " s)" << Qt::endl;
    }

    return 0;
}
