#include "ui/mail/Glissement.h"

Glissement::Etape Glissement::avancer(int largeurEcran)
{
    if (!m_fenetreArrivee) {
        if (m_gauche >= largeurEcran - m_largeurFenetre) {
            m_gauche -= Pas;
            return Etape::Arrivant;
        }
        m_fenetreArrivee = true;
        return Etape::Arrivee;
    }
    if (m_gauche >= largeurEcran) {
        m_fenetreArrivee = false;
        return Etape::Terminee;
    }
    ++m_compteurAffichage;
    if (m_compteurAffichage >= m_dureeAffichage)
        m_gauche += Pas;
    return Etape::Attente;
}

void Glissement::recommencer()
{
    m_compteurAffichage = 0;
    m_fenetreArrivee = false;
}

void Glissement::sortir(int largeurEcran)
{
    m_gauche = largeurEcran;
    recommencer();
}
