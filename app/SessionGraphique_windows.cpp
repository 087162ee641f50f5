#include "app/SessionGraphique.h"

// A Windows session always has its desktop.
bool SessionGraphiqueDisponible()
{
    return true;
}
