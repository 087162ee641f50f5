#pragma once

#include <QtGlobal>

// The slide of the notification window, in twips: it comes in from beyond the right edge of the
// screen by steps of 200, holds for the display time, then leaves by the same steps. One call of
// avancer() is one tick of the 100 ms timer.
class Glissement
{
public:
    static constexpr int Pas = 200;

    enum class Etape {
        Arrivant,   // moved one step in
        Arrivee,    // has just reached its place: the sound plays
        Attente,    // holds, or moved one step out
        Terminee,   // out of view again: the timer stops
    };

    explicit Glissement(int largeurFenetre) : m_largeurFenetre(largeurFenetre) {}

    // Left edge of the window, in twips from the left of the screen.
    int gauche() const { return m_gauche; }
    bool FenetreArrivee() const { return m_fenetreArrivee; }
    qint32 CompteurAffichage() const { return m_compteurAffichage; }

    // The hold, in ticks.
    void setDureeAffichage(qint32 ticks) { m_dureeAffichage = ticks; }
    qint32 DureeAffichage() const { return m_dureeAffichage; }

    Etape avancer(int largeurEcran);
    // A decision has ended: the next tick comes in again, or arrives again if already in place.
    void recommencer();
    // Out of view at once.
    void sortir(int largeurEcran);

private:
    int m_largeurFenetre;
    int m_gauche = 0;
    bool m_fenetreArrivee = false;
    qint32 m_compteurAffichage = 0;
    qint32 m_dureeAffichage = 0;
};
