#pragma once

#include "plateforme/SommeilEtReseau.h"

// The desktop's own services for the computer's sleep and the network; one implementation file
// per system. Which ones answer is settled when it is made.
class SommeilEtReseauSysteme : public SommeilEtReseau
{
    Q_OBJECT

public:
    explicit SommeilEtReseauSysteme(QObject *parent = nullptr);

    bool sommeilSuivi() const override { return m_sommeilSuivi; }
    bool reseauSuivi() const override { return m_reseauSuivi; }

private:
    bool m_sommeilSuivi = false;
    bool m_reseauSuivi = false;
};
