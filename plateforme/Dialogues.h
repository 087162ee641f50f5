#pragma once

#include <QString>

class QWidget;

// Message boxes, questions and the file-open dialog. Behind an interface so that tests can read
// what the program said and give the user's answer.
class Dialogues
{
public:
    enum class Icone { Information, Question, Avertissement, Critique };

    virtual ~Dialogues() = default;

    // A message box with one OK button.
    virtual void message(QWidget *parent, const QString &texte, Icone icone = Icone::Information,
                         const QString &titre = QStringLiteral("Vigipost")) = 0;

    // A Yes / No question with the question icon; true when the user answers Yes.
    virtual bool question(QWidget *parent, const QString &texte,
                          const QString &titre = QStringLiteral("Vigipost")) = 0;

    // The file-open dialog; filters are in Qt's "Description (*.a *.b);;..." form. While the
    // filter `filtreExecutables` (one of `filtres`, if any) is chosen, only files that can be
    // executed are listed: where programs have no extension, no pattern can say it.
    // Returns the chosen path, or "" when the user cancels.
    virtual QString fichierAOuvrir(QWidget *parent, const QString &titre, const QString &dossier,
                                   const QString &filtres, const QString &filtreExecutables = QString()) = 0;
};
