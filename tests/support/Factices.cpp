#include "tests/support/Factices.h"

void FauxDialogues::message(QWidget *parent, const QString &texte, Icone icone, const QString &titre)
{
    messages.append({texte, icone, titre, parent});
}

bool FauxDialogues::question(QWidget *parent, const QString &texte, const QString &titre)
{
    messages.append({texte, Icone::Question, titre, parent});
    return reponses.isEmpty() ? false : reponses.dequeue();
}

QString FauxDialogues::fichierAOuvrir(QWidget *, const QString &titre, const QString &dossier,
                                      const QString &filtres, const QString &filtreExecutables)
{
    filtresExecutables.append(filtreExecutables);
    titresFichier.append(titre);
    dossiersFichier.append(dossier);
    filtresFichier.append(filtres);
    return fichiersChoisis.isEmpty() ? QString() : fichiersChoisis.dequeue();
}

void FauxBureau::ouvrir(const QUrl &adresse, Reponse reponse)
{
    ouvertures.append(adresse);
    if (reponsesDifferees)
        reponsesEnAttente.append(reponse);
    else
        reponse(resultatOuverture);
}

void FauxBureau::repondre(Resultat resultat)
{
    reponsesEnAttente.takeFirst()(resultat);
}

Bureau::Resultat FauxBureau::imprimer(const QString &fichier, const QString &texte, QWidget *)
{
    impressions.append(fichier);
    textesImprimes.append(texte);
    return resultatImpression;
}

bool FauxBureau::demarrerProgramme(const QString &programme, const QStringList &arguments)
{
    demarrages.append({programme, arguments});
    return demarrageReussi;
}

bool FausseCleDemarrage::EcrireCleDemarrage(const QString &nom, const QString &executable)
{
    operations.append(QStringLiteral("ecrire %1 %2").arg(nom, executable));
    return reussit;
}

bool FausseCleDemarrage::SupprimerCleDemarrage(const QString &nom)
{
    operations.append(QStringLiteral("supprimer %1").arg(nom));
    return reussit;
}
