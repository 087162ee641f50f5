#include "ui/mail/LancementMessagerie.h"

#include "plateforme/Bureau.h"
#include "plateforme/Dialogues.h"
#include "plateforme/Services.h"
#include "store/Reglages.h"

#include <QProcess>

namespace {

bool estBlanc(QChar caractere)
{
    return caractere == u' ' || caractere == u'\t';
}

// The program in quotes at the start of the line, the system's rule for a path with blanks.
std::optional<CommandeDecoupee> decouperProgrammeEntreGuillemets(const QString &ligne,
                                                                 const ResolutionProgramme &resoudre)
{
    const qsizetype fin = ligne.indexOf(u'"', 1);
    const QString candidat = ligne.mid(1, fin < 0 ? -1 : fin - 1);
    const QString programme = resoudre(candidat);
    if (programme.isEmpty())
        return std::nullopt;
    const QString reste = fin < 0 ? QString() : ligne.mid(fin + 1);
    return CommandeDecoupee{programme, QProcess::splitCommand(reste)};
}

}

QString LibelleMessagerie(const Reglages &reglages)
{
    const QString nom = reglages.lire(CleReglage::NomMessagerie);
    if (nom.isEmpty())
        return LibelleMessagerieParDefaut;
    return QStringLiteral("Démarrer ") + nom + QStringLiteral("...");
}

QString LigneCommandeMessagerie(const Reglages &reglages)
{
    QString ligne = reglages.lire(CleReglage::CheminMessagerie);
    const QString arguments = reglages.lire(CleReglage::LigneCommandeMessagerie);
    if (!arguments.isEmpty())
        ligne += u' ' + arguments;
    return ligne;
}

std::optional<CommandeDecoupee> DecouperLigneCommande(const QString &ligneCommande,
                                                      const ResolutionProgramme &resoudre)
{
    const QString ligne = ligneCommande.trimmed();
    if (ligne.isEmpty())
        return std::nullopt;
    if (ligne.startsWith(u'"'))
        return decouperProgrammeEntreGuillemets(ligne, resoudre);
    for (qsizetype position = 1; position <= ligne.size(); ++position) {
        const bool finDePrefixe = position == ligne.size()
            || (estBlanc(ligne.at(position)) && !estBlanc(ligne.at(position - 1)));
        if (!finDePrefixe)
            continue;
        const QString programme = resoudre(ligne.left(position));
        if (!programme.isEmpty())
            return CommandeDecoupee{programme, QProcess::splitCommand(ligne.mid(position))};
    }
    return std::nullopt;
}

void DemarrerMessagerie(const Services &services, const QString &libelleMenu,
                        const QString &ligneCommande, QWidget *parent)
{
    const QString ligne = ligneCommande.trimmed();
    if (ligne.isEmpty() || libelleMenu == LibelleMessagerieParDefaut) {
        services.dialogues().message(parent,
                                     QStringLiteral("Aucun programme de messagerie n'a été choisi.\r\n"
                                                    "Cliquez sur Options dans le menu afin de "
                                                    "choisir un programme."));
        return;
    }
    const auto commande = DecouperLigneCommande(ligne, ResoudreProgramme);
    if (!commande || !services.bureau().demarrerProgramme(commande->programme, commande->arguments)) {
        services.dialogues().message(parent,
                                     QStringLiteral("L'application désirée n'a pas pu être trouvée.\r\n[")
                                         + ligne + u']');
    }
}
