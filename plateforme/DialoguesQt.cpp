#include "plateforme/DialoguesQt.h"

#include "plateforme/FiltreExecutables.h"

#include <QFileDialog>
#include <QMessageBox>

namespace {

// The program's texts break lines with CR LF; a label wants LF alone.
QString pourAffichage(const QString &texte)
{
    QString affiche = texte;
    return affiche.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QMessageBox::Icon iconeQt(Dialogues::Icone icone)
{
    switch (icone) {
    case Dialogues::Icone::Question:
        return QMessageBox::Question;
    case Dialogues::Icone::Avertissement:
        return QMessageBox::Warning;
    case Dialogues::Icone::Critique:
        return QMessageBox::Critical;
    case Dialogues::Icone::Information:
        break;
    }
    return QMessageBox::Information;
}

// A box comes above every window of the program, the always-on-top notification window included,
// and takes the keyboard: it may open with no click of the user's, for an action of a second start.
int poser(QMessageBox &boite)
{
    boite.setTextFormat(Qt::PlainText);
    // In this order: a message box changing its modality resets its window flags.
    boite.setWindowModality(Qt::ApplicationModal);
    boite.setWindowFlag(Qt::WindowStaysOnTopHint);
    boite.show();
    boite.raise();
    boite.activateWindow();
    return boite.exec();
}

}

void DialoguesQt::message(QWidget *parent, const QString &texte, Icone icone, const QString &titre)
{
    QMessageBox boite(iconeQt(icone), titre, pourAffichage(texte), QMessageBox::Ok, parent);
    poser(boite);
}

bool DialoguesQt::question(QWidget *parent, const QString &texte, const QString &titre)
{
    QMessageBox boite(QMessageBox::Question, titre, pourAffichage(texte),
                      QMessageBox::Yes | QMessageBox::No, parent);
    return poser(boite) == QMessageBox::Yes;
}

QString DialoguesQt::fichierAOuvrir(QWidget *parent, const QString &titre, const QString &dossier,
                                    const QString &filtres, const QString &filtreExecutables)
{
    if (filtreExecutables.isEmpty())
        return QFileDialog::getOpenFileName(parent, titre, dossier, filtres);

    // The desktop's own dialog cannot hide the files that do not run: Qt's dialog can.
    QFileDialog dialogue(parent, titre, dossier, filtres);
    dialogue.setOption(QFileDialog::DontUseNativeDialog);
    dialogue.setFileMode(QFileDialog::ExistingFile);
    auto *executables = new FiltreExecutables(&dialogue);
    dialogue.setProxyModel(executables);
    const auto choisirFiltre = [executables, filtreExecutables](const QString &filtre) {
        executables->setActif(filtre == filtreExecutables);
    };
    QObject::connect(&dialogue, &QFileDialog::filterSelected, executables, choisirFiltre);
    choisirFiltre(dialogue.selectedNameFilter());
    if (dialogue.exec() != QDialog::Accepted || dialogue.selectedFiles().isEmpty())
        return QString();
    return dialogue.selectedFiles().first();
}
