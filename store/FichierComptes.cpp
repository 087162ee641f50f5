/*
 * Reads and writes the account file through ProfilPrive, on lines decoded from Windows-1252. Every
 * public call reads the whole file again with lireLignes; EcrireIni then changes one key in those
 * lines and writes them all back with ecrireLignes, which replaces the file in one step. A file
 * that exists but cannot be opened reads as empty for the readers, and makes every write refuse,
 * so it is never replaced.
 */
#include "store/FichierComptes.h"

#include "store/ProfilPrive.h"
#include "store/Windows1252.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <optional>

namespace {

const QByteArray FinDeLigne = "\r\n";

// The file's lines; an empty list for a missing file, nothing for one that exists but cannot
// be read (which must then never be overwritten).
std::optional<QStringList> lireLignes(const QString &chemin)
{
    QFile fichier(chemin);
    if (!fichier.exists())
        return QStringList();
    if (!fichier.open(QIODevice::ReadOnly))
        return std::nullopt;
    // Split on LF and stripped of CR, so files with either CR LF or bare LF line ends read alike.
    const QString texte = Windows1252::decoder(fichier.readAll());
    QStringList lignes = texte.split(QLatin1Char('\n'));
    for (QString &ligne : lignes) {
        if (ligne.endsWith(QLatin1Char('\r')))
            ligne.chop(1);
    }
    // The final line end leaves an empty last piece: "a\r\nb\r\n" splits into "a", "b", "" and
    // gives two lines.
    if (!lignes.isEmpty() && lignes.last().isEmpty())
        lignes.removeLast();
    return lignes;
}

// Rewrites the whole file at once: a crash or a full disk leaves the old file, never half a one.
// The file holds passwords, so only its owner may read it.
bool ecrireLignes(const QString &chemin, const QStringList &lignes)
{
    QByteArray octets;
    for (const QString &ligne : lignes) {
        const auto encodee = Windows1252::encoder(ligne);
        // One line that cannot be encoded aborts the write before the file is opened, leaving it
        // as it was.
        if (!encodee)
            return false;
        octets += *encodee + FinDeLigne;
    }
    QSaveFile fichier(chemin);
    if (!fichier.open(QIODevice::WriteOnly))
        return false;
    fichier.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Without commit the temporary file is discarded, so a short write returns false and keeps the
    // old file.
    return fichier.write(octets) == octets.size() && fichier.commit();
}

Compte compteDe(const QStringList &lignes, const QString &section)
{
    // Each key is looked up separately in the same lines; a missing key gives "".
    const auto valeur = [&](const QString &cle) { return ProfilPrive::lire(lignes, section, cle); };
    return Compte{section,
                  valeur(CleCompte::Serveur),
                  valeur(CleCompte::Utilisateur),
                  valeur(CleCompte::Passe),
                  valeur(CleCompte::Url),
                  valeur(CleCompte::Verification),
                  valeur(CleCompte::Securite),
                  valeur(CleCompte::Port),
                  valeur(CleCompte::Empreinte),
                  valeur(CleCompte::Protocole),
                  valeur(CleCompte::Authentification),
                  valeur(CleCompte::Fournisseur),
                  valeur(CleCompte::Jeton)};
}

bool contientFinDeLigne(const QString &texte)
{
    return texte.contains(QLatin1Char('\r')) || texte.contains(QLatin1Char('\n'));
}

}

FichierComptes::FichierComptes(const QString &chemin)
    : m_chemin(chemin)
{
}

QString FichierComptes::LireIni(const QString &section, const QString &cle) const
{
    const auto lignes = lireLignes(m_chemin);
    return lignes ? ProfilPrive::lire(*lignes, section, cle) : QString();
}

bool FichierComptes::EcrireIni(const QString &section, const QString &cle, const QString &valeur)
{
    // Checked before the file is read: a line break in the value would split it into extra lines
    // of the file.
    if (!nomDeSectionValide(section) || contientFinDeLigne(valeur) || !Windows1252::peutEncoder(valeur))
        return false;
    auto lignes = lireLignes(m_chemin);
    // The file exists but cannot be read: false, and it is left untouched.
    if (!lignes)
        return false;
    ProfilPrive::ecrire(*lignes, section, cle, valeur);
    return ecrireLignes(m_chemin, *lignes);
}

QStringList FichierComptes::sections() const
{
    const auto lignes = lireLignes(m_chemin);
    return lignes ? ProfilPrive::sections(*lignes) : QStringList();
}

Compte FichierComptes::compte(const QString &section) const
{
    const auto lignes = lireLignes(m_chemin);
    // An unreadable file gives an account whose values are all empty.
    return compteDe(lignes ? *lignes : QStringList(), section);
}

QList<Compte> FichierComptes::comptes() const
{
    QList<Compte> liste;
    const auto lignes = lireLignes(m_chemin);
    if (!lignes)
        return liste;
    for (const QString &nom : ProfilPrive::sections(*lignes)) {
        Compte compte = compteDe(*lignes, nom);
        // Sections without a server, even ones with other keys, are not accounts.
        if (!compte.serveur.isEmpty())
            liste.append(compte);
    }
    return liste;
}

bool FichierComptes::ComptesAVerifier() const
{
    const QList<Compte> liste = comptes();
    // Goes through comptes(), so a missing or unreadable file gives an empty list and false.
    return std::any_of(liste.cbegin(), liste.cend(), [](const Compte &c) { return c.aVerifier(); });
}

bool FichierComptes::CreerFichierConfiguration(const QDate &aujourdhui)
{
    // ";" followed by 42 dashes.
    const QString tirets = QStringLiteral(";") + QString(42, QLatin1Char('-'));
    const QStringList entete = {
        QStringLiteral(";Vigipost"),
        tirets,
        QStringLiteral(";fichier créé le ") + aujourdhui.toString(QStringLiteral("dd/MM/yyyy")),
        tirets,
        QStringLiteral(";Le programme qui vérifie le nombre de mails"),
        QStringLiteral(";que vous avez dans vos boites aux lettres"),
        QStringLiteral(";"),
        QStringLiteral(";Attention, ne modifiez pas ce fichier avec un éditeur de texte."),
        QStringLiteral(";le programme risquerait de ne plus fonctionner correctement."),
        QStringLiteral(";"),
        QString(),
    };
    // The closing empty string becomes a blank line, so the header ends with an empty line
    // followed by CR LF.
    return ecrireLignes(m_chemin, entete);
}

bool FichierComptes::nomDeSectionValide(const QString &nom)
{
    // The leading ";" is tested after trimming because reading trims a line before taking it for a
    // comment.
    return !nom.trimmed().isEmpty() && !nom.contains(QLatin1Char('[')) && !nom.contains(QLatin1Char(']'))
           && !nom.trimmed().startsWith(QLatin1Char(';')) && !contientFinDeLigne(nom)
           && Windows1252::peutEncoder(nom);
}
