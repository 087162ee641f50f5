#include "auth/SourceFichier.h"

SourceFichier::SourceFichier(const QString &secret, QObject *parent)
    : SourceIdentifiants(parent)
    , m_secret(secret)
{
}

void SourceFichier::demander(bool, int, Suite suite)
{
    suite(Identifiants::passe(m_secret));
}
