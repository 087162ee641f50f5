#!/usr/bin/env bash
# Builds the program and starts it from its program folder.
set -euo pipefail
racine="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$racine/scripts/preparer.sh"
if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
    echo "Vigipost a besoin d'un bureau graphique : aucun affichage (DISPLAY) n'est disponible."
    echo "Pour l'essayer sans bureau : xvfb-run -a $0"
    exit 1
fi
exec "$racine/build/programme/vigipost"
