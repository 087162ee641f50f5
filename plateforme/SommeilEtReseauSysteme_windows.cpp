#include "plateforme/SommeilEtReseauSysteme.h"

// Nothing is followed here yet: the scheduler's own watch for a late timer catches a sleep, and a
// connection found inactive is asked about again at that pace.
SommeilEtReseauSysteme::SommeilEtReseauSysteme(QObject *parent)
    : SommeilEtReseau(parent)
{
}
