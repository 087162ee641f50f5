#include "auth/SourceBureau.h"

SourceBureau::SourceBureau(const Compte &compte, QObject *parent)
    : SourceIdentifiants(parent)
    , m_compte(compte)
{
}

void SourceBureau::demander(bool, int delaiMs, Suite suite)
{
    m_bureau.setDelaiMaximal(delaiMs);
    m_bureau.demander(m_compte.fournisseur, m_compte.serveur, m_compte.utilisateur, std::move(suite));
}
