#include "check/LectureEnTetes.h"

#include "check/TexteAffichable.h"

#include <QRegularExpression>
#include <QStringList>
#include <gmime/gmime.h>
#include <cstdint>
#include <memory>

namespace {

constexpr qsizetype LongueurAffichee = 120;

struct Liberer
{
    void operator()(gpointer objet) const { g_object_unref(objet); }
};
template<typename T>
using Objet = std::unique_ptr<T, Liberer>;

// GMime is started when the first message is read, so that a program that never shows details
// never sets it up.
GMimeParserOptions *optionsDeLecture()
{
    static GMimeParserOptions *const options = [] {
        g_mime_init();
        GMimeParserOptions *creees = g_mime_parser_options_new();
        // What mail programs really send: addresses without a domain, encoded words stuck to their
        // neighbours or inside quotes, and 8-bit text that is UTF-8 or else the charset that most
        // of the senders of such text use.
        g_mime_parser_options_set_allow_addresses_without_domain(creees, TRUE);
        g_mime_parser_options_set_address_compliance_mode(creees, GMIME_RFC_COMPLIANCE_LOOSE);
        g_mime_parser_options_set_rfc2047_compliance_mode(creees, GMIME_RFC_COMPLIANCE_LOOSE);
        const char *jeux[] = {"UTF-8", "windows-1252", nullptr};
        g_mime_parser_options_set_fallback_charsets(creees, jeux);
        return creees;
    }();
    return options;
}

// GMime takes a line ended by a lone CR for the same line going on, and keeps the tab of a folded
// line, which would then be shown as an escape: each is turned into what it means.
QByteArray lignesUnifiees(QByteArrayView enTetes)
{
    QByteArray bloc = enTetes.toByteArray();
    return bloc.replace("\r\n", "\n").replace('\r', '\n').replace('\t', ' ');
}

bool jeuConnu(QStringView jeu)
{
    // A language may follow the charset: "UTF-8*fr".
    const QByteArray nom = jeu.left(jeu.indexOf(u'*')).toLatin1();
    if (nom.isEmpty())
        return false;
    const iconv_t conversion = g_mime_iconv_open("UTF-8", g_mime_charset_iconv_name(nom.constData()));
    if (conversion == reinterpret_cast<iconv_t>(std::intptr_t(-1)))
        return false;
    g_mime_iconv_close(conversion);
    return true;
}

bool decodable(QStringView jeu, QStringView codage, QStringView texte)
{
    if (!jeuConnu(jeu))
        return false;
    if (codage.compare(u"Q", Qt::CaseInsensitive) == 0)
        return true;
    return codage.compare(u"B", Qt::CaseInsensitive) == 0 && texte.size() % 4 == 0
           && QByteArray::fromBase64Encoding(texte.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
}

// An encoded word that GMime gets wrong is shown as written: GMime decodes one in an unknown charset
// as if it were in its fallback charsets, and drops one with broken base64 without a trace. Each
// is hidden from GMime behind a mark (its number between the noncharacters U+FDD0 and U+FDD1,
// which text has no use for), that goes through the decoding untouched and is put back afterwards.
struct MotsIllisibles
{
    QByteArray bloc;
    QStringList mots;
};

const QString DebutMarque = QString(QChar(0xFDD0));
const QString FinMarque = QString(QChar(0xFDD1));

MotsIllisibles illisiblesMasques(const QByteArray &bloc)
{
    // Encoded words are printable ASCII: the block is searched byte for byte.
    static const QRegularExpression motCode(QStringLiteral(R"(=\?([!->@-~]+)\?([!->@-~]+)\?([!->@-~]*)\?=)"));
    const QString octets = QString::fromLatin1(bloc);
    MotsIllisibles resultat;
    qsizetype lu = 0;
    for (const QRegularExpressionMatch &mot : motCode.globalMatch(octets)) {
        if (decodable(mot.capturedView(1), mot.capturedView(2), mot.capturedView(3)))
            continue;
        resultat.bloc += bloc.sliced(lu, mot.capturedStart() - lu);
        resultat.bloc += (DebutMarque + QString::number(resultat.mots.size()) + FinMarque).toUtf8();
        resultat.mots.append(mot.captured());
        lu = mot.capturedEnd();
    }
    resultat.bloc += bloc.sliced(lu);
    return resultat;
}

QString motsRendus(const QString &texte, const QStringList &mots)
{
    static const QRegularExpression marque(DebutMarque + QStringLiteral("([0-9]{1,9})") + FinMarque);
    QString rendu;
    qsizetype lu = 0;
    for (const QRegularExpressionMatch &trouvee : marque.globalMatch(texte)) {
        const qsizetype numero = trouvee.capturedView(1).toLongLong();
        if (numero >= mots.size())
            continue;
        rendu += texte.sliced(lu, trouvee.capturedStart() - lu) + mots.at(numero);
        lu = trouvee.capturedEnd();
    }
    return rendu + texte.sliced(lu);
}

QString texteDe(const char *utf8)
{
    return QString::fromUtf8(utf8).trimmed();
}

// The first author by its display name, or its address; a group by its name, or its first member.
// A From that holds no address GMime can read is shown as it is written, decoded.
QString expediteurDe(GMimeMessage *message)
{
    InternetAddressList *auteurs = g_mime_message_get_from(message);
    InternetAddress *auteur = internet_address_list_length(auteurs) > 0
                                  ? internet_address_list_get_address(auteurs, 0)
                                  : nullptr;
    while (auteur && texteDe(internet_address_get_name(auteur)).isEmpty()) {
        if (INTERNET_ADDRESS_IS_MAILBOX(auteur))
            return texteDe(internet_address_mailbox_get_addr(INTERNET_ADDRESS_MAILBOX(auteur)));
        InternetAddressList *membres = internet_address_group_get_members(INTERNET_ADDRESS_GROUP(auteur));
        auteur = internet_address_list_length(membres) > 0 ? internet_address_list_get_address(membres, 0) : nullptr;
    }
    if (auteur)
        return texteDe(internet_address_get_name(auteur));
    return texteDe(g_mime_object_get_header(GMIME_OBJECT(message), "From"));
}

QString affichable(const QString &texte, const QString &absent)
{
    return texte.isEmpty() ? absent : TexteAffichable::ligne(texte, LongueurAffichee);
}

}

namespace LectureEnTetes {

ApercuMessage apercu(QByteArrayView enTetes)
{
    GMimeParserOptions *options = optionsDeLecture();
    const MotsIllisibles illisibles = illisiblesMasques(lignesUnifiees(enTetes));
    const Objet<GMimeStream> flux(
        g_mime_stream_mem_new_with_buffer(illisibles.bloc.constData(), size_t(illisibles.bloc.size())));
    const Objet<GMimeParser> analyseur(g_mime_parser_new_with_stream(flux.get()));
    const Objet<GMimeMessage> message(g_mime_parser_construct_message(analyseur.get(), options));
    QString expediteur;
    QString objet;
    if (message) {
        expediteur = expediteurDe(message.get());
        objet = texteDe(g_mime_message_get_subject(message.get()));
    }
    return ApercuMessage{affichable(motsRendus(expediteur, illisibles.mots), QStringLiteral("(sans expéditeur)")),
                         affichable(motsRendus(objet, illisibles.mots), QStringLiteral("(sans objet)"))};
}

}
