#pragma once

#include "plateforme/Bureau.h"
#include "plateforme/CleDemarrage.h"
#include "plateforme/ConnexionInternet.h"
#include "plateforme/Dialogues.h"
#include "plateforme/Horloge.h"
#include "plateforme/SortieSon.h"

#include <QList>
#include <QQueue>
#include <QStringList>
#include <QUrl>

// Fakes of the platform layer: they record what the program asked and answer as told.

class FauxDialogues : public Dialogues
{
public:
    struct Message
    {
        QString texte;
        Icone icone;
        QString titre;
        QWidget *parent;
    };

    void message(QWidget *parent, const QString &texte, Icone icone, const QString &titre) override;
    bool question(QWidget *parent, const QString &texte, const QString &titre) override;
    QString fichierAOuvrir(QWidget *, const QString &titre, const QString &dossier,
                           const QString &filtres, const QString &filtreExecutables) override;

    QList<Message> messages;           // every message box and question, in order
    QQueue<bool> reponses;             // answers to the next questions; "No" when empty
    QQueue<QString> fichiersChoisis;   // answers to the next file dialogs; "" when empty
    QStringList titresFichier, filtresFichier, dossiersFichier, filtresExecutables;

    QString dernierTexte() const { return messages.isEmpty() ? QString() : messages.last().texte; }
};

class FauxBureau : public Bureau
{
public:
    // Answers at once with `resultatOuverture`, or keeps the answer for repondre().
    void ouvrir(const QUrl &adresse, Reponse reponse) override;
    Resultat imprimer(const QString &fichier, const QString &texte, QWidget *) override;
    bool demarrerProgramme(const QString &programme, const QStringList &arguments) override;

    // Gives the oldest answer kept, as the desktop does once the opener has ended.
    void repondre(Resultat resultat);

    Resultat resultatOuverture = Resultat::Reussi;
    bool reponsesDifferees = false;
    QList<Reponse> reponsesEnAttente;
    Resultat resultatImpression = Resultat::Reussi;
    bool demarrageReussi = true;
    QList<QUrl> ouvertures;
    QStringList impressions;
    QStringList textesImprimes;
    struct Demarrage
    {
        QString programme;
        QStringList arguments;
    };
    QList<Demarrage> demarrages;
};

class FausseHorloge : public Horloge
{
public:
    QDate aujourdhui() const override { return jour; }
    QDate jour = QDate(2026, 12, 12);
};

class FausseConnexion : public ConnexionInternet
{
public:
    bool ConnexionConfiguree() override { ++questionsConfiguree; return configuree; }
    bool ConnexionActive() override { ++questionsActive; return active; }
    void ActiverConnexion() override { ++activations; }

    bool configuree = true;
    bool active = true;
    int questionsConfiguree = 0;
    int questionsActive = 0;
    int activations = 0;
};

class FauxSon : public SortieSon
{
public:
    int nombreSorties() override { return sorties; }
    void jouer(const QString &fichier) override { joues.append(fichier); }

    int sorties = 1;
    QStringList joues;
};

class FausseCleDemarrage : public CleDemarrage
{
public:
    bool EcrireCleDemarrage(const QString &nom, const QString &executable) override;
    bool SupprimerCleDemarrage(const QString &nom) override;

    bool reussit = true;
    QStringList operations;   // "ecrire <nom> <executable>" or "supprimer <nom>", in order
};
