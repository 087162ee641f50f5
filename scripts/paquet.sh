#!/usr/bin/env bash
# Builds the program, then its Debian package vigipost_<version>_<architecture>.deb from the same
# build, into build/paquet/ or the folder given. Install it with `sudo apt install ./<paquet>.deb`.
set -euo pipefail
racine="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sortie="$(realpath -m "${1:-$racine/build/paquet}")"
"$racine/scripts/preparer.sh" vigipost vigipost_son
mkdir -p "$sortie"
(cd "$racine/build" && cpack -G DEB -B "$sortie" > "$sortie/cpack.log") \
    || { cat "$sortie/cpack.log"; echo "La fabrication du paquet a échoué."; exit 1; }
# The newest package: the listing is read whole, then its first line kept.
paquet="$(ls -t "$sortie"/vigipost_*.deb)"
paquet="${paquet%%$'\n'*}"
echo "Paquet : $paquet"
echo "Pour l'installer : sudo apt install $paquet"
