#include "plateforme/SortieSonModule.h"

SortieSonModule::SortieSonModule(const QString &dossier)
    : m_dossier(dossier)
{
}

bool SortieSonModule::charger()
{
    if (m_jouer)
        return true;
    m_module.setFileName(m_dossier + QStringLiteral("/vigipost_son"));
    if (!m_module.load())
        return false;
    m_nombreSorties = reinterpret_cast<int (*)()>(m_module.resolve("vigipostNombreSortiesSon"));
    m_jouer = reinterpret_cast<void (*)(const QString *)>(m_module.resolve("vigipostJouerSon"));
    return m_nombreSorties && m_jouer;
}

int SortieSonModule::nombreSorties()
{
    return charger() ? m_nombreSorties() : 0;
}

void SortieSonModule::jouer(const QString &fichier)
{
    if (charger())
        m_jouer(&fichier);
}
