// The header block of one message, as a POP3 or IMAP server hands it over. Whatever it holds,
// the sender and the subject are each one line, never turned around, of at most 120 characters
// and the ellipsis, with no character cut in half.

#include "Exiger.h"
#include "check/LectureEnTetes.h"

#include <QTextBoundaryFinder>
#include <cstdint>

namespace {

qsizetype graphemes(const QString &texte)
{
    QTextBoundaryFinder limites(QTextBoundaryFinder::Grapheme, texte);
    qsizetype nombre = 0;
    while (limites.toNextBoundary() != -1)
        ++nombre;
    return nombre;
}

bool uneLigneDansLOrdre(const QString &texte)
{
    for (const QChar caractere : texte) {
        switch (caractere.category()) {
        case QChar::Other_Control:
        case QChar::Separator_Line:
        case QChar::Separator_Paragraph:
            return false;
        default:
            break;
        }
        switch (caractere.direction()) {
        case QChar::DirLRE:
        case QChar::DirRLE:
        case QChar::DirLRO:
        case QChar::DirRLO:
        case QChar::DirPDF:
        case QChar::DirLRI:
        case QChar::DirRLI:
        case QChar::DirFSI:
        case QChar::DirPDI:
            return false;
        default:
            break;
        }
    }
    return true;
}

void verifier(const QString &texte)
{
    exiger(!texte.isEmpty(), "un texte montré n'est jamais vide");
    exiger(texte.isValidUtf16(), "aucun caractère n'est coupé en deux");
    exiger(graphemes(texte) <= 121, "au plus 120 caractères et les points de suspension");
    exiger(uneLigneDansLOrdre(texte), "une seule ligne, jamais retournée");
}

}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *donnees, std::size_t taille)
{
    const QByteArrayView enTetes(reinterpret_cast<const char *>(donnees), qsizetype(taille));
    const ApercuMessage apercu = LectureEnTetes::apercu(enTetes);
    verifier(apercu.expediteur);
    verifier(apercu.objet);
    return 0;
}
