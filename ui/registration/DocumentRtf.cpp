/*
 * Builds the RTF registration document as fixed RTF lines with the escaped answers inserted.
 * echapper writes each value so that RTF reads it back as the same text. A CR LF pair becomes
 * \par, and RTF's special characters get a backslash. A non-ASCII character becomes \'xx of its
 * Windows-1252 byte. apresNombre adds one more step for a value that follows a control word's
 * number directly. The lines are joined with CRLF.
 */
#include "ui/registration/DocumentRtf.h"

#include "store/Windows1252.h"
#include "ui/registration/DonneesFormulaire.h"

#include <QStringList>

namespace {

QString octetRtf(char octet)
{
    // The cast to unsigned char keeps bytes of 0x80 and above positive before the hex formatting.
    // The width of 2 with a '0' fill pads small values, so a byte of 9 gives \'09.
    return QStringLiteral("\\'%1").arg(static_cast<unsigned char>(octet), 2, 16, QLatin1Char('0'));
}

QString echapper(const QString &valeur)
{
    QString resultat;
    const QString texte = avecFinsDeLigneCrLf(valeur);
    for (qsizetype i = 0; i < texte.size(); ++i) {
        const QChar c = texte.at(i);
        // Only a CR followed by an LF makes a paragraph, and the LF is skipped with ++i. A lone CR
        // or LF falls through to the ASCII branch and is copied.
        if (c == QLatin1Char('\r') && i + 1 < texte.size() && texte.at(i + 1) == QLatin1Char('\n')) {
            resultat += QStringLiteral("\\par\r\n");
            ++i;
        } else if (c == QLatin1Char('\\') || c == QLatin1Char('{') || c == QLatin1Char('}')) {
            resultat += QLatin1Char('\\') + c;
        } else if (c.unicode() < 0x80) {
            resultat += c;
        } else if (const auto octets = Windows1252::encoder(QString(c)); octets && octets->size() == 1) {
            resultat += octetRtf(octets->at(0));
        } else {
            // No Windows-1252 byte: left as it is, so that writing the file refuses it.
            resultat += c;
        }
    }
    return resultat;
}

// Straight after a control word's number, a leading digit or hyphen would be read as part of
// that number; written as \'xx it stays text.
QString apresNombre(const QString &valeur)
{
    const QString texte = echapper(valeur);
    // Empty text, or text that does not start with a digit or a hyphen, is returned as escaped.
    if (texte.isEmpty() || !(texte.front().isDigit() || texte.front() == QLatin1Char('-')))
        return texte;
    // For example, "3D Studio" is written \'33D Studio, so after \fs24 the size is read as 24 and
    // not 243.
    return octetRtf(texte.front().toLatin1()) + texte.mid(1);
}

}

QString DocumentRtf(const DonneesFormulaire &donnees)
{
    // Shorthand for a form field escaped for RTF.
    const auto f = [&donnees](Champ::Index index) { return echapper(donnees[index]); };
    // A field written after \fs24 and a space needs no care, because the space ends the control
    // word and is dropped. Only the company name follows \fs24 directly, which is why it goes
    // through apresNombre.
    const QStringList lignes = {
        QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fmodern\\fprq1\\fcharset0 Courier New;}{\\f1\\fnil\\fcharset0 Courier New;}}"),
        QStringLiteral("{\\colortbl ;\\red0\\green0\\blue0;}"),
        QStringLiteral("\\viewkind4\\uc1\\pard\\cf1\\lang1036\\b\\f0\\fs24 FORMULAIRE D'ENREGISTREMENT\\cf0\\b0\\f1\\par"),
        QStringLiteral("\\fs18 Ce formulaire n'a aucune valeur commerciale. Vous n'avez aucune obligation de l'envoyer. "
                       "Il est simplement destin\\'e9 \\'e0 savoir \\'e0 peu pr\\'e8s combien de personnes utilisent ce "
                       "programme et dans quelle \\'e9tendue ce lui-ci est appr\\'e9ci\\'e9. Toutes les donn\\'e9es "
                       "envoy\\'e9es restent strictement confidentielles et ne sont en aucun cas sujettes \\'e0 "
                       "quelques commercialisations que ce soit selon la loi de la libert\\'e9 informatique en "
                       "vigueur. Alors, un petit geste, juste 2 minutes de votre temps pour remplir celui-ci. MERCI.\\par"),
        QStringLiteral("\\fs20\\par"),
        QStringLiteral("\\ul\\b COORDONNEES\\par"),
        QStringLiteral("\\ulnone\\b0\\par"),
        QStringLiteral("Societe: \\tab\\fs24") + apresNombre(donnees[Champ::Societe]) + QStringLiteral("\\fs22\\par"),
        QStringLiteral("\\fs20 Nom: \\tab\\fs24 ") + f(Champ::Nom) + QStringLiteral("\\fs20\\tab  Pr\\'e9nom:\\tab\\fs24 ")
            + f(Champ::Prenom) + QStringLiteral("\\fs20\\par"),
        QStringLiteral("Adresse:\\tab ") + f(Champ::Adresse) + QStringLiteral("\\par"),
        QStringLiteral("Code:\\tab\\fs24 ") + f(Champ::CodePostal) + QStringLiteral("\\fs20\\tab Ville:\\tab\\fs24 ")
            + f(Champ::Ville) + QStringLiteral("\\par"),
        QStringLiteral("\\fs20 Pays:\\tab\\fs24 ") + f(Champ::Pays) + QStringLiteral("\\par"),
        QStringLiteral("\\fs20 Tel:\\tab\\fs24 ") + f(Champ::Telephone) + QStringLiteral("\\fs20\\tab\\tab Fax:  \\fs24 ")
            + f(Champ::Fax) + QStringLiteral("\\fs20\\tab Mobile:   \\fs24 ") + f(Champ::Mobile) + QStringLiteral("\\par"),
        QStringLiteral("\\fs20 e-mail:\\tab\\fs24 ") + f(Champ::Mail) + QStringLiteral("\\par"),
        QStringLiteral("\\fs20 Site Web:\\tab\\fs24 ") + f(Champ::Site) + QStringLiteral("\\par"),
        QStringLiteral("\\fs20\\par"),
        QStringLiteral("\\ul\\b PRODUIT\\par"),
        QStringLiteral("\\ulnone\\b0\\par"),
        QStringLiteral("Nom:\\tab\\tab\\fs24 ") + f(Champ::Produit) + QStringLiteral("\\fs20\\par"),
        QStringLiteral("Num\\'e9ro:\\tab\\fs24 ") + f(Champ::Numero) + QStringLiteral("\\fs20\\par"),
        QStringLiteral("\\par"),
        QStringLiteral("\\ul\\b RENSEIGNEMENTS\\ulnone\\b0  \\fs18 (Merci de remplir ces quelques petits renseignements facultatifs)\\par"),
        QStringLiteral("\\par"),
        QStringLiteral("\\fs20 Comment avez-vous connu ce programme ?\\tab\\fs24 ") + f(Champ::Connu) + QStringLiteral("\\fs20\\par"),
        QStringLiteral("Si autre, pr\\'e9cisez:\\tab\\fs24 ") + f(Champ::Autre) + QStringLiteral("\\fs20\\par"),
        QStringLiteral("\\par"),
        QStringLiteral("Attribuez une note sur 10 \\'e0 ce programme:\\tab\\fs24 ") + f(Champ::Note) + QStringLiteral("\\fs20\\par"),
        QStringLiteral("\\par"),
        QStringLiteral("Vos remarques et suggestions:\\par"),
        QStringLiteral("\\fs24 ") + f(Champ::Remarques) + QStringLiteral("\\fs20\\par"),
        QStringLiteral("\\par"),
        QStringLiteral("\\par"),
        QStringLiteral("\\b MERCI d'avoir pris un peu de temps pour remplir ce formulaire.\\b0\\par"),
        QString(64, QLatin1Char('_')) + QStringLiteral("\\par"),
        echapper(donnees.piedDePage()) + QStringLiteral("\\par"),
        QStringLiteral("e-mail: \\tab ") + echapper(donnees.mail) + QStringLiteral("\\par"),
        QStringLiteral("site web:\\tab ") + echapper(donnees.site) + QStringLiteral("\\par"),
        QStringLiteral("}"),
    };
    // CRLF goes between lines, with none after the closing brace.
    return lignes.join(QStringLiteral("\r\n"));
}
