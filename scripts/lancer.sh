#!/usr/bin/env bash
# Builds the program (only the program and its sound module, not the tests) and starts it from
# its program folder.
set -euo pipefail
racine="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$racine/scripts/preparer.sh" vigipost vigipost_son
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "Vigipost a besoin d'un bureau graphique : aucun affichage (DISPLAY) n'est disponible."
    echo "Pour l'essayer sans bureau : xvfb-run -a $0"
    exit 1
fi
exec "$racine/build/programme/vigipost"
