/*
 * Builds the HTML registration page as one string of fixed markup. The answers from
 * DonneesFormulaire go into text boxes, two drop-down lists and a text area. Every value goes
 * through echapper, which turns the characters that mean something to HTML into entities. Each
 * list marks as selected the option that matches the stored answer. The form is sent through a
 * mailto action built from the escaped address and the product name in capitals. The lines are
 * gathered in a QStringList and joined at the end.
 */
#include "ui/registration/DocumentHtml.h"

#include "ui/registration/DonneesFormulaire.h"

#include <QStringList>

namespace {

QString echapper(const QString &valeur)
{
    // Line endings are dealt with first, so the replacements below work on the final text.
    QString texte = avecFinsDeLigneCrLf(valeur);
    // The ampersand must be replaced first. Done after the others, it would turn &lt; into
    // &amp;lt;. In this order, a < becomes &lt; and stays that way.
    texte.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    texte.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    texte.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    // The markup quotes attributes with single quotes, so a ' in a value must become &#39; or it
    // would close value='...'. Double quotes are escaped as well.
    texte.replace(QLatin1Char('\''), QStringLiteral("&#39;"));
    texte.replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    return texte;
}

QString option(const QString &valeur, const QString &libelle, bool choisie)
{
    // Value and label are inserted as they are. The callers pass only fixed text and numbers.
    return QStringLiteral("<option value='") + valeur + QLatin1Char('\'')
        + (choisie ? QStringLiteral(" selected>") : QStringLiteral(">")) + libelle
        + QStringLiteral("</option>");
}

// The mark as a number, as the mark list compares it; 0 for anything that is not one.
int note(const QString &texte)
{
    // For example, " 7 " gives 7. "sept" or an empty text fails to convert and gives 0, which no
    // option from 1 to 10 matches, so that list is left with nothing selected.
    bool nombre = false;
    const int valeur = texte.trimmed().toInt(&nombre);
    return nombre ? valeur : 0;
}

}

QString DocumentHtml(const DonneesFormulaire &donnees)
{
    // Shorthand for a form field escaped for HTML at the point of use.
    const auto f = [&donnees](Champ::Index index) { return echapper(donnees[index]); };
    // Capitalised before escaping, so the entities that echapper adds keep their lower-case names.
    const QString sujet = echapper(donnees[Champ::Produit].toUpper());
    // Escaped once, then reused in the form action, in the footer link and as the link's text.
    const QString mail = echapper(donnees.mail);
    const QString site = echapper(donnees.site);

    // The document starts as a list of lines. Each field is concatenated into the line that holds
    // its input box.
    QStringList lignes = {
        QStringLiteral("<html>"),
        QStringLiteral("<head>"),
        QStringLiteral("<meta http-equiv='content-type' content='text/html; charset=ISO-8859-1'>"),
        QStringLiteral("<title>FORMULAIRE D'ENREGISTREMENT</title>"),
        QStringLiteral("<meta name='author' content='") + echapper(donnees.auteur) + QStringLiteral("'>"),
        QStringLiteral("</head>"),
        QStringLiteral("<body bgcolor='white' text='black' link='blue' vlink='purple' alink='red'>"),
        QStringLiteral("<p><b><font size='2' face='Arial Narrow' color='white'><span style='background-color:black;'> "
                       "FORMULAIRE D'ENREGISTREMENT</span></font><font size='2' face='Arial Narrow'><br></font></b>"
                       "<font size='1' face='Arial Narrow'>Ce "),
        QStringLiteral("formulaire n'a aucune valeur commerciale. Vous n'avez aucune obligation de l'envoyer. "),
        QStringLiteral("Il est simplement destin&eacute; &agrave; savoir &agrave; peu pr&egrave;s combien "),
        QStringLiteral("de personnes utilisent ce programme et dans quelle &eacute;tendue celui-ci "),
        QStringLiteral("est appr&eacute;ci&eacute;. Toutes les donn&eacute;es envoy&eacute;es restent "),
        QStringLiteral("strictement confidentielles et ne sont en aucun cas sujettes &agrave; quelques "),
        QStringLiteral("commercialisations que ce soit selon la loi de la libert&eacute; informatique "),
        QStringLiteral("en vigueur. Alors, un petit geste, juste 2 minutes de votre temps pour remplir "),
        QStringLiteral("celui-ci. MERCI.</font></p>"),
        QStringLiteral("<form name='form1' method='post' action='mailto:") + mail + QStringLiteral("?subject=") + sujet
            + QStringLiteral(" (Enregistrement)'>"),
        QStringLiteral("<p><font size='2' face='Haettenschweiler'><u>COORDONNEES</u><br>Societe: "),
        QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;</font><b><font size='2' face='Arial Narrow'><input type='text' "
                       "name='societe' value='")
            + f(Champ::Societe)
            + QStringLiteral("'><br></font></b><font size='2' face='Haettenschweiler'>Nom: "),
        QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<input type='text' "
                       "name='nom' value='")
            + f(Champ::Nom) + QStringLiteral("'> "),
        QStringLiteral("&nbsp;&nbsp;Pr&eacute;nom:&nbsp;<input type='text' name='prenom' size='22' value='")
            + f(Champ::Prenom) + QStringLiteral("'><br>Adresse: "),
        QStringLiteral("&nbsp;&nbsp;<input type='text' name='adresse' size='53' value='") + f(Champ::Adresse)
            + QStringLiteral("'><br>Code: &nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<input type='text' "
                             "name='code' size='10' value='")
            + f(Champ::CodePostal) + QStringLiteral("'> "),
        QStringLiteral("&nbsp;Ville: &nbsp;<input type='text' name='ville' size='35' value='") + f(Champ::Ville)
            + QStringLiteral("'><br>&nbsp;Pays: "),
        QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<input type='text' name='pays' size='53' value='")
            + f(Champ::Pays) + QStringLiteral("'><br>Tel: "),
        QStringLiteral("&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<input "
                       "type='text' name='telephone' size='11' value='")
            + f(Champ::Telephone) + QStringLiteral("'> "),
        QStringLiteral("&nbsp;Fax: &nbsp;<input type='text' name='fax' size='11' value='") + f(Champ::Fax)
            + QStringLiteral("'> &nbsp;&nbsp;Mobile: "),
        QStringLiteral("&nbsp;<input type='text' name='mobile' size='13' value='") + f(Champ::Mobile)
            + QStringLiteral("'><br>e-mail: &nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<input type='text' "
                             "name='mail' size='53' value='")
            + f(Champ::Mail) + QStringLiteral("'><br>Site "),
        QStringLiteral("Web: &nbsp;&nbsp;&nbsp;<input type='text' name='site' size='53' value='") + f(Champ::Site)
            + QStringLiteral("'></font></p>"),
        QStringLiteral("<p><font size='2' face='Haettenschweiler'><u>PRODUIT</u><br>Nom: "
                       "&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;&nbsp;<input type='text' "
                       "name='produit' size='30' value='")
            + f(Champ::Produit) + QStringLiteral("'><br>Num&eacute;ro: "),
        QStringLiteral("&nbsp;&nbsp;&nbsp;<input type='text' name='numero' value='") + f(Champ::Numero)
            + QStringLiteral("'></font></p>"),
        QStringLiteral("<p><font size='2' face='Haettenschweiler'><u>RENSEIGNEMENT</u>S (</font><font size='1' "
                       "face='Haettenschweiler'>Merci "),
        QStringLiteral("de remplir ces quelques petits renseignements facultatifs)</font><font size='2' "
                       "face='Haettenschweiler'><br>&nbsp;Comment "),
        QStringLiteral("avez-vous connu ce programme ? &nbsp;&nbsp;&nbsp;<select name='connu' size='1'>"),
    };

    // One choice of the "connu" list. texte is compared with the stored answer, valeur is what the
    // form sends, and libelle is what the list shows, written with an entity where needed.
    struct Connaissance
    {
        QString texte;
        QString valeur;
        QString libelle;
    };
    static const Connaissance connaissances[] = {
        {QStringLiteral("Internet"), QStringLiteral("Internet"), QStringLiteral("Internet")},
        {QStringLiteral("Presse"), QStringLiteral("presse"), QStringLiteral("Presse")},
        {QStringLiteral("Collègue"), QStringLiteral("collegue"), QStringLiteral("Coll&egrave;gue")},
        {QStringLiteral("Ami"), QStringLiteral("ami"), QStringLiteral("Ami")},
        {QStringLiteral("Autre..."), QStringLiteral("autre"), QStringLiteral("Autre...")},
    };
    // The comparison is exact: a stored "Collègue" selects the option sent as collegue. An answer
    // that matches none leaves no option marked, and the browser then shows the first one.
    for (const Connaissance &connaissance : connaissances)
        lignes << option(connaissance.valeur, connaissance.libelle, donnees[Champ::Connu] == connaissance.texte);

    // The free-text box that completes the "Autre..." choice, followed by the opening of the mark
    // list.
    lignes << QStringLiteral("</select> Si autre, pr&eacute;cisez: &nbsp;<input type='text' name='autre' size='14' value='")
            + f(Champ::Autre)
            + QStringLiteral("'><br>&nbsp;Attribuez une note sur 10 &agrave; ce programme: &nbsp;&nbsp;&nbsp;"
                             "<select name='note' size='1'>");
    // The stored mark is converted once, so that each option below compares numbers.
    const int noteChoisie = note(donnees[Champ::Note]);
    // Values and labels run from 1 to 10, and only the one equal to the stored mark is selected.
    for (int k = 1; k <= 10; ++k)
        lignes << option(QString::number(k), QString::number(k), noteChoisie == k);

    // The remarks go between the textarea tags, escaped so that a typed </textarea> cannot end the
    // box.
    lignes << QStringLiteral("</select><br>&nbsp;Vos remarques et suggestions: ") + QStringLiteral("&nbsp;").repeated(27)
            + QStringLiteral("<textarea name='suggestions' rows='7' cols='31'>") + f(Champ::Remarques)
            + QStringLiteral("</textarea><br></font></p>")
           << QStringLiteral("<p><font size='2' face='Haettenschweiler'>Appuyez sur <input type='submit' name='envoyer' "
                             "value='Envoyer'> ")
           << QStringLiteral("pour envoyer les donn&eacute;es<br></p>")
           << QStringLiteral("<p><font size='2' face='Haettenschweiler'>MERCI d'avoir pris un peu de temps ")
           << QStringLiteral("pour remplir ce formulaire.</font></p>")
           << QStringLiteral("</form>")
           << QStringLiteral("<hr size='1' color='#000000'><font size='2'>") + echapper(donnees.piedDePage())
            + QLatin1Char(' ')
           << QStringLiteral("<br>")
           << QStringLiteral("<font size='2'>e-mail: <a href='mailto:") + mail + QStringLiteral("?subject=") + sujet
            + QStringLiteral("' title='ENVOYER UN MAIL'>") + mail + QStringLiteral("</a></font><br>")
           << QStringLiteral("<font size='2'>site web: <a href='") + site
            + QStringLiteral("' target='_blank' title='VISITER LE SITE INTERNET'>") + site
            + QStringLiteral("</a></font></body>")
           << QStringLiteral("</html>");
    // CRLF goes between lines, with none after the last one.
    return lignes.join(QStringLiteral("\r\n"));
}
