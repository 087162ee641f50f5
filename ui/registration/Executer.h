#pragma once

#include <QString>

class QWidget;
class Services;

enum class Verbe { Ouvrir, Imprimer };

// Hands a registration document, or one of the author's addresses (autreType true: no file
// to look for), to the desktop to be opened or printed. `texte` is the document's plain-text
// rendition, for systems that print through the program.
void Executer(const Services &services, QWidget *fenetre, const QString &fichier, Verbe mode,
              bool autreType, const QString &texte = QString());
