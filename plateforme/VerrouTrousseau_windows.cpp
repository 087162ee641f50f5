#include "plateforme/VerrouTrousseau.h"

// The credential store has no lock: what the library said stands.
void EntreeVerrouillee(const QString &, const QString &, QObject *, std::function<void(bool)> suite)
{
    suite(false);
}
