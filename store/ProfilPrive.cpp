#include "store/ProfilPrive.h"

#include <optional>

namespace ProfilPrive {

namespace {

std::optional<QString> nomDeSection(const QString &ligne)
{
    const QString texte = ligne.trimmed();
    if (!texte.startsWith(QLatin1Char('[')))
        return std::nullopt;
    const qsizetype fin = texte.indexOf(QLatin1Char(']'));
    if (fin < 0)
        return std::nullopt;
    return texte.mid(1, fin - 1).trimmed();
}

bool estCommentaire(const QString &ligne)
{
    return ligne.trimmed().startsWith(QLatin1Char(';'));
}

// The key of a "cle=valeur" line, or nothing for any other line.
std::optional<QString> nomDeCle(const QString &ligne)
{
    if (estCommentaire(ligne))
        return std::nullopt;
    const qsizetype egal = ligne.indexOf(QLatin1Char('='));
    if (egal < 0)
        return std::nullopt;
    return ligne.left(egal).trimmed();
}

// A name is read without the blanks around it ("[ Perso ]" is the section Perso): a name asked
// for is taken the same way, so that a write finds the section or the key that a read finds.
bool memeNom(const QString &lu, const QString &demande)
{
    return lu.compare(demande.trimmed(), Qt::CaseInsensitive) == 0;
}

// The lines of one section: the index of its header and the index just past its last line.
struct Etendue
{
    qsizetype entete = -1;
    qsizetype fin = -1;
};

Etendue trouverSection(const QStringList &lignes, const QString &section)
{
    Etendue etendue;
    for (qsizetype i = 0; i < lignes.size(); ++i) {
        const auto nom = nomDeSection(lignes[i]);
        if (!nom)
            continue;
        if (etendue.entete >= 0) {
            etendue.fin = i;
            return etendue;
        }
        if (memeNom(*nom, section))
            etendue.entete = i;
    }
    if (etendue.entete >= 0)
        etendue.fin = lignes.size();
    return etendue;
}

qsizetype trouverCle(const QStringList &lignes, const Etendue &etendue, const QString &cle)
{
    for (qsizetype i = etendue.entete + 1; i < etendue.fin; ++i) {
        const auto nom = nomDeCle(lignes[i]);
        if (nom && memeNom(*nom, cle))
            return i;
    }
    return -1;
}

QString valeurLue(const QString &ligne)
{
    QString valeur = ligne.mid(ligne.indexOf(QLatin1Char('=')) + 1).trimmed();
    if (valeur.size() >= 2 && valeur.startsWith(QLatin1Char('"')) && valeur.endsWith(QLatin1Char('"')))
        valeur = valeur.mid(1, valeur.size() - 2);
    return valeur;
}

// Every blank that reading strips around a value, not only space and tab: a value that starts or
// ends with one must be quoted to read back whole.
bool estBlanc(QChar c)
{
    return c.isSpace();
}

}

QString valeurEcrite(const QString &valeur)
{
    if (valeur.isEmpty())
        return valeur;
    const bool blancAuBord = estBlanc(valeur.front()) || estBlanc(valeur.back());
    const bool entreGuillemets = valeur.size() >= 2 && valeur.startsWith(QLatin1Char('"'))
                                 && valeur.endsWith(QLatin1Char('"'));
    if (blancAuBord || entreGuillemets)
        return QLatin1Char('"') + valeur + QLatin1Char('"');
    return valeur;
}

QString lire(const QStringList &lignes, const QString &section, const QString &cle)
{
    const Etendue etendue = trouverSection(lignes, section);
    if (etendue.entete < 0)
        return QString();
    const qsizetype ligne = trouverCle(lignes, etendue, cle);
    return ligne < 0 ? QString() : valeurLue(lignes[ligne]);
}

void ecrire(QStringList &lignes, const QString &section, const QString &cle, const QString &valeur)
{
    const QString nouvelleLigne = cle.trimmed() + QLatin1Char('=') + valeurEcrite(valeur);
    const Etendue etendue = trouverSection(lignes, section);
    if (etendue.entete < 0) {
        lignes.append(QLatin1Char('[') + section.trimmed() + QLatin1Char(']'));
        lignes.append(nouvelleLigne);
        return;
    }
    const qsizetype ligne = trouverCle(lignes, etendue, cle);
    if (ligne >= 0) {
        lignes[ligne] = nouvelleLigne;
        return;
    }
    // After the section's last line that is not blank, so that the blank lines that separate it
    // from the next section stay where they are.
    qsizetype position = etendue.fin;
    while (position > etendue.entete + 1 && lignes[position - 1].trimmed().isEmpty())
        --position;
    lignes.insert(position, nouvelleLigne);
}

QStringList sections(const QStringList &lignes)
{
    QStringList noms;
    for (const QString &ligne : lignes) {
        const auto nom = nomDeSection(ligne);
        if (nom && !noms.contains(*nom, Qt::CaseInsensitive))
            noms.append(*nom);
    }
    return noms;
}

}
