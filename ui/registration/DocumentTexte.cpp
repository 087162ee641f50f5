/*
 * Builds the plain-text registration document, with the same headings and labels as the other
 * versions and each answer written straight after its label. Nothing is escaped. The form fields
 * only pass through avecFinsDeLigneCrLf, while the footer, address and site are written as they
 * are. Lines are joined with CRLF.
 */
#include "ui/registration/DocumentTexte.h"

#include "ui/registration/DonneesFormulaire.h"

#include <QStringList>

QString DocumentTexte(const DonneesFormulaire &donnees)
{
    // Each field goes only through avecFinsDeLigneCrLf, so a multi-line answer such as the remarks
    // keeps its own line breaks inside the joined text.
    const auto f = [&donnees](Champ::Index index) { return avecFinsDeLigneCrLf(donnees[index]); };
    // Each empty QString gives a blank line between sections.
    const QStringList lignes = {
        QStringLiteral("FORMULAIRE D' ENREGISTREMENT"),
        QStringLiteral("Ce formulaire n'a aucune valeur commerciale. Vous n'avez aucune obligation de l'envoyer."),
        QStringLiteral("Il est simplement destiné à savoir à peu près combien de personnes utilisent ce programme"),
        QStringLiteral("et dans quelle étendue ce lui-ci est apprécié."),
        QStringLiteral("Toutes les données envoyées restent strictement confidentielles et ne sont en aucun cas"),
        QStringLiteral("sujettes à quelques commercialisations que ce soit selon la loi de la liberté informatique en vigueur."),
        QStringLiteral("Alors, un petit geste, juste 2 minutes de votre temps pour remplir celui-ci. MERCI."),
        QString(),
        QStringLiteral("COORDONNEES"),
        QString(),
        QStringLiteral("Societe:") + f(Champ::Societe),
        QStringLiteral("Nom:    ") + f(Champ::Nom) + QStringLiteral("   Prénom:") + f(Champ::Prenom),
        QStringLiteral("Adresse:") + f(Champ::Adresse),
        QStringLiteral("Code:   ") + f(Champ::CodePostal) + QStringLiteral("Ville:  ") + f(Champ::Ville),
        QStringLiteral("Pays:   ") + f(Champ::Pays),
        QStringLiteral("Tel:    ") + f(Champ::Telephone) + QStringLiteral("Fax: ") + f(Champ::Fax)
            + QStringLiteral("Mobile:   ") + f(Champ::Mobile),
        QStringLiteral("e -mail:") + f(Champ::Mail),
        QStringLiteral("site web:") + f(Champ::Site),
        QString(),
        QStringLiteral("PRODUIT"),
        QString(),
        QStringLiteral("Nom:    ") + f(Champ::Produit),
        QStringLiteral("Numéro: ") + f(Champ::Numero),
        QString(),
        QStringLiteral("RENSEIGNEMENTS (Merci de remplir ces quelques petits renseignements facultatifs)"),
        QString(),
        QStringLiteral("Comment avez-vous connu ce programme ?  ") + f(Champ::Connu),
        QStringLiteral("Si autre, précisez:") + f(Champ::Autre),
        QString(),
        QStringLiteral("Attribuez une note sur 10 à ce programme:   ") + f(Champ::Note),
        QString(),
        QStringLiteral("Vos remarques et suggestions:"),
        f(Champ::Remarques),
        QString(),
        QStringLiteral("MERCI d 'avoir pris un peu de temps pour remplir ce formulaire."),
        QString(64, QLatin1Char('_')),
        donnees.piedDePage(),
        QStringLiteral("e -mail:    ") + donnees.mail,
        QStringLiteral("site web:   ") + donnees.site,
    };
    // Unlike the HTML and RTF versions, this text ends with a line break after its last line, the
    // site.
    return lignes.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}
