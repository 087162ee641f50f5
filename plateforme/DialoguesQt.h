#pragma once

#include "plateforme/Dialogues.h"

// Message boxes and file dialogs of the running program (Qt's own, in French).
class DialoguesQt : public Dialogues
{
public:
    void message(QWidget *parent, const QString &texte, Icone icone, const QString &titre) override;
    bool question(QWidget *parent, const QString &texte, const QString &titre) override;
    QString fichierAOuvrir(QWidget *parent, const QString &titre, const QString &dossier,
                           const QString &filtres, const QString &filtreExecutables) override;
};
