// Check cycles over 1, 10, 20 and 50 accounts against a local Dovecot, in POP3 (clear, with STLS,
// with TLS from the first byte) and in IMAP (clear, TLS from the first byte): per account, the wall time and this process's CPU time (all threads),
// next to a minimal blocking client in the same process (connect, handshake for TLS, USER, PASS,
// STAT, close) as the floor. Inside the private keyring session of tests/trousseau/session.sh,
// also POP3 in clear with every password read from the keyring. Then the CPU time spent while a
// dialogue waits for a server that says nothing, and when the line of an account comes whose
// keyring answers after 20 s and whose server then says nothing (30 s after its check began, the
// one limit of an account's whole check). Run: bench_verification (Dovecot must be
// installed), or tests/trousseau/session.sh build/bench/bench_verification.

#include "auth/FabriqueIdentifiants.h"
#include "bench/ConnexionPresente.h"
#include "check/DialogueCompte.h"
#include "check/DialoguePop3.h"
#include "check/Planificateur.h"
#include "plateforme/TrousseauSysteme.h"
#include "store/CleTrousseau.h"
#include "store/FichierComptes.h"
#include "store/Reglages.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <ctime>

namespace {

struct Mesure
{
    double murMs = 0;
    double cpuMs = 0;
};

double cpuMs()
{
    return 1000.0 * double(std::clock()) / CLOCKS_PER_SEC;
}

template<typename Travail>
Mesure mesurer(Travail travail)
{
    QElapsedTimer mur;
    const double cpuAvant = cpuMs();
    mur.start();
    travail();
    return {mur.nsecsElapsed() / 1e6, cpuMs() - cpuAvant};
}

const char *const Utilisateurs[] = {"vide", "un", "trois", "beaucoup"};

QString utilisateur(int index)
{
    return QString::fromLatin1(Utilisateurs[index % 4]);
}

bool scriptServeur(const QStringList &arguments, QString &sortie)
{
    QProcess processus;
    processus.setProcessChannelMode(QProcess::MergedChannels);
    processus.start(QStringLiteral(VIGIPOST_SOURCES "/tests/dovecot/serveur.sh"), arguments);
    const bool fini = processus.waitForFinished(60000);
    sortie = QString::fromLocal8Bit(processus.readAll()).trimmed();
    return fini && processus.exitStatus() == QProcess::NormalExit && processus.exitCode() == 0;
}

// One way of reaching the server, as the accounts of one measured line use it.
struct Mode
{
    QByteArray protocole;
    QByteArray securite;
    quint16 port;
    // The raw client's way to the same server, when it has one (it speaks POP3 only, in clear
    // or with TLS from the start).
    bool avecPlancher;
    // The passwords come from the desktop's keyring, the file's are empty.
    bool trousseau = false;

    QString nom() const
    {
        return QString::fromLatin1(protocole + ' ' + securite) + (trousseau ? QStringLiteral(" +tr.") : QString());
    }
};

QString nomCompte(int index)
{
    return QStringLiteral("Compte%1").arg(index);
}

// A keyring that gives every password 20 s after it was asked.
class TrousseauLent : public Trousseau
{
public:
    void lire(const QString &, QObject *contexte, Suite suite) override
    {
        QTimer::singleShot(20000, contexte, [suite] { suite({Etat::Reussi, QStringLiteral("passe-un"), {}}); });
    }
    void ecrire(const QString &, const QString &, QObject *contexte, Suite suite) override { refuser(contexte, suite); }
    void effacer(const QString &, QObject *contexte, Suite suite) override { refuser(contexte, suite); }

private:
    static void refuser(QObject *contexte, const Suite &suite)
    {
        QTimer::singleShot(0, contexte, [suite] { suite({Etat::Inaccessible, {}, {}}); });
    }
};

void ecrireComptes(const QString &chemin, int nombre, const Mode &mode)
{
    QByteArray texte = ";Vigipost\r\n\r\n";
    for (int i = 0; i < nombre; ++i) {
        const QByteArray nom = utilisateur(i).toLatin1();
        texte += "[" + nomCompte(i).toLatin1() + "]\r\nserveur=127.0.0.1\r\nutilisateur=" + nom + "\r\npasse="
                 + (mode.trousseau ? QByteArray() : "passe-" + nom) + "\r\nurl=\r\nverification=OUI\r\nsecurite=" + mode.securite + "\r\nport="
                 + QByteArray::number(mode.port) + "\r\nprotocole=" + mode.protocole + "\r\n";
    }
    QFile fichier(chemin);
    fichier.open(QIODevice::WriteOnly | QIODevice::Truncate);
    fichier.write(texte);
}

// Stores the passwords of the accounts that ecrireComptes writes; false when the keyring refused.
bool remplirTrousseau(Trousseau &trousseau, int nombre)
{
    int reussis = 0;
    QEventLoop boucle;
    for (int i = 0; i < nombre; ++i) {
        Compte compte;
        compte.nom = nomCompte(i);
        compte.serveur = QStringLiteral("127.0.0.1");
        compte.utilisateur = utilisateur(i);
        trousseau.ecrire(CleTrousseau(compte), QStringLiteral("passe-") + utilisateur(i), &boucle,
                         [&](const Trousseau::Reponse &reponse) {
                             reussis += reponse.etat == Trousseau::Etat::Reussi ? 1 : 0;
                             boucle.quit();
                         });
        boucle.exec();
    }
    return reussis == nombre;
}

// One whole check cycle, driven by the scheduler's first tick.
void cycle(Planificateur &planificateur)
{
    QEventLoop boucle;
    const auto fin = QObject::connect(&planificateur, &Planificateur::decisionTerminee, &boucle, &QEventLoop::quit);
    planificateur.verifierMaintenant();
    planificateur.LancerVerification();
    if (planificateur.cycleEnCours())
        boucle.exec();
    QObject::disconnect(fin);
}

// The floor: the same three commands with nothing around them; with authorities, over TLS from
// the first byte.
bool clientBrut(quint16 port, const QByteArray &nom, const QList<QSslCertificate> &autorites = {})
{
    QSslSocket socket;
    if (autorites.isEmpty()) {
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (!socket.waitForConnected(5000))
            return false;
    } else {
        QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
        configuration.setCaCertificates(autorites);
        socket.setSslConfiguration(configuration);
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
        if (!socket.waitForEncrypted(5000))
            return false;
    }
    const auto reponse = [&socket] {
        while (!socket.canReadLine()) {
            if (!socket.waitForReadyRead(5000))
                return false;
        }
        return socket.readLine().startsWith('+');
    };
    bool reussi = reponse();
    for (const QByteArray &commande : {"USER " + nom, "PASS passe-" + nom, QByteArray("STAT")}) {
        if (!reussi)
            break;
        socket.write(commande + "\r\n");
        reussi = reponse();
    }
    socket.abort();
    return reussi;
}

}

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QTextStream sortie(stdout);

    QTemporaryDir dossier;
    QTemporaryDir dossierServeur;
    QTcpServer libres[4];
    for (QTcpServer &libre : libres)
        libre.listen(QHostAddress::LocalHost, 0);
    const quint16 port = libres[0].serverPort();
    const quint16 portTls = libres[1].serverPort();
    const quint16 portImap = libres[2].serverPort();
    const quint16 portImaps = libres[3].serverPort();
    for (QTcpServer &libre : libres)
        libre.close();
    QString message;
    if (!scriptServeur({QStringLiteral("start"), dossierServeur.path(), QString::number(port), QString::number(portTls),
                        QString::number(portImap), QString::number(portImaps)},
                       message)) {
        sortie << "Dovecot n'a pas pu démarrer : " << message << Qt::endl;
        return 1;
    }
    const QList<QSslCertificate> autorites =
        QSslCertificate::fromPath(dossierServeur.filePath(QStringLiteral("tls/autorite.pem")));

    ConnexionPresente connexion;
    FichierComptes comptes(dossier.filePath(QStringLiteral("config.ini")));
    Reglages reglages(dossier.filePath(QStringLiteral("reglages.ini")));
    TrousseauSysteme trousseau;
    const FabriqueIdentifiants identifiants(reglages, trousseau);
    Planificateur planificateur(connexion, comptes, reglages, identifiants);
    planificateur.dialogue().setAutorites(autorites);

    QList<Mode> modes = {
        {"POP3", "AUCUNE", port, true},       {"POP3", "STARTTLS", port, false}, {"POP3", "SSL", portTls, true},
        {"IMAP", "AUCUNE", portImap, false}, {"IMAP", "SSL", portImaps, false},
    };
    // Only inside the private keyring session of tests/trousseau/session.sh, never the user's own.
    const bool sessionTrousseau = !qEnvironmentVariableIsEmpty("VIGIPOST_TROUSSEAU_DOSSIER");
    if (sessionTrousseau && remplirTrousseau(trousseau, 50)) {
        modes.append({"POP3", "AUCUNE", port, true, true});
        reglages.ecrire(CleReglage::Trousseau, QStringLiteral("1"));
    }
    // Dovecot starts its authentication and mail processes on first use.
    for (const Mode &mode : modes) {
        ecrireComptes(comptes.chemin(), 4, mode);
        cycle(planificateur);
    }
    for (int i = 0; i < 4; ++i)
        clientBrut(port, utilisateur(i).toLatin1());

    sortie << "Cycles de vérification contre Dovecot sur 127.0.0.1 (temps par compte, en ms)\n\n";
    sortie << "mode              comptes  cycles  TotalMessages | programme : mur     CPU | client brut : mur     CPU\n";
    if (!sessionTrousseau)
        sortie << "(les mots de passe lus dans le trousseau se mesurent sous tests/trousseau/session.sh)\n";
    for (const Mode &mode : modes) {
        const bool avecPlancher = mode.avecPlancher;
        const QList<QSslCertificate> autoritesBrut = mode.securite == "SSL" ? autorites : QList<QSslCertificate>();
        for (const auto &[nombre, repetitions] : {std::pair{1, 40}, std::pair{10, 8}, std::pair{20, 5}, std::pair{50, 3}}) {
            ecrireComptes(comptes.chemin(), nombre, mode);
            qint32 total = 0;
            const Mesure programme = mesurer([&] {
                for (int r = 0; r < repetitions; ++r) {
                    cycle(planificateur);
                    total = planificateur.TotalMessages();
                }
            });
            int echecs = 0;
            const Mesure brut = mesurer([&] {
                for (int r = 0; avecPlancher && r < repetitions; ++r) {
                    for (int i = 0; i < nombre; ++i)
                        echecs += clientBrut(mode.port, utilisateur(i).toLatin1(), autoritesBrut) ? 0 : 1;
                }
            });
            const double dialogues = double(nombre) * repetitions;
            sortie << qSetFieldWidth(16) << mode.nom() << qSetFieldWidth(0) << " "
                   << qSetFieldWidth(7) << nombre << qSetFieldWidth(8) << repetitions << qSetFieldWidth(15) << total
                   << qSetFieldWidth(0) << " |" << qSetFieldWidth(17)
                   << QString::number(programme.murMs / dialogues, 'f', 2) << qSetFieldWidth(8)
                   << QString::number(programme.cpuMs / dialogues, 'f', 3) << qSetFieldWidth(0) << " |"
                   << qSetFieldWidth(19) << (avecPlancher ? QString::number(brut.murMs / dialogues, 'f', 2) : "-")
                   << qSetFieldWidth(8) << (avecPlancher ? QString::number(brut.cpuMs / dialogues, 'f', 3) : "-")
                   << qSetFieldWidth(0)
                   << (echecs ? QStringLiteral("  (%1 échecs du client brut)").arg(echecs) : QString()) << "\n";
        }
    }

    // A server that accepts and says nothing: the dialogue waits for its time limit.
    QTcpServer muet;
    muet.listen(QHostAddress::LocalHost, 0);
    DialoguePop3 dialogue;
    dialogue.setPort(muet.serverPort());
    dialogue.setDelaiMaximal(3000);
    const Mesure attente = mesurer([&] {
        QEventLoop boucle;
        QObject::connect(&dialogue, &DialoguePop3::termine, &boucle, &QEventLoop::quit);
        dialogue.demarrer(Compte{QStringLiteral("Muet"), QStringLiteral("127.0.0.1"), QStringLiteral("un"),
                                 QStringLiteral("passe-un"), {}, CleCompte::Oui, {}, {}, {}, {}});
        boucle.exec();
    });
    sortie << "\nServeur muet : " << QString::number(attente.murMs, 'f', 0) << " ms d'attente, "
           << QString::number(attente.cpuMs, 'f', 3) << " ms de CPU (" << dialogue.TexteResultat().trimmed() << ")\n";

    // Slow stages add up under the account's one limit: a keyring that answers after 20 s, then
    // the silent server; the account's line comes 30 s after its check began, not 20 + 30.
    TrousseauLent trousseauLent;
    Reglages reglagesLents(dossier.filePath(QStringLiteral("reglages-lents.ini")));
    reglagesLents.ecrire(CleReglage::Trousseau, QStringLiteral("1"));
    const FabriqueIdentifiants identifiantsLents(reglagesLents, trousseauLent);
    DialogueCompte lent(identifiantsLents);
    lent.setPort(muet.serverPort());
    const Mesure etapes = mesurer([&] {
        QEventLoop boucle;
        QObject::connect(&lent, &DialogueCompte::termine, &boucle, &QEventLoop::quit);
        lent.demarrer(Compte{QStringLiteral("Lent"), QStringLiteral("127.0.0.1"), QStringLiteral("un"), {}, {},
                             CleCompte::Oui, {}, {}, {}, {}});
        boucle.exec();
    });
    sortie << "Trousseau lent (20 s) puis serveur muet : ligne après " << QString::number(etapes.murMs / 1000, 'f', 2)
           << " s (" << lent.TexteResultat().trimmed() << ")\n";
    sortie.flush();

    scriptServeur({QStringLiteral("stop"), dossierServeur.path()}, message);
    return 0;
}
