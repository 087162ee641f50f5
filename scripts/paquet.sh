#!/usr/bin/env bash
# Builds the Debian package vigipost_<version>_<architecture>.deb as Debian builds it, with
# dpkg-buildpackage and debhelper from debian/, into build/paquet/ or the folder given (with its
# .changes, .buildinfo, the debugging symbols' package and the build log). Install it with
# `sudo apt install ./build/paquet/vigipost_<version>_<architecture>.deb`.
# DEB_BUILD_OPTIONS is passed on: "nocheck" builds only what the package holds, without the tests.
set -euo pipefail
racine="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
sortie="$(realpath -m "${1:-$racine/build/paquet}")"

sudo_=""
[[ $(id -u) -eq 0 ]] || sudo_="sudo"
manquants=()
for paquet in dpkg-dev debhelper; do
    [[ "$(dpkg-query -W -f='${Status}' "$paquet" 2>/dev/null)" == *"install ok installed"* ]] \
        || manquants+=("$paquet")
done
if ((${#manquants[@]})) || ! (cd "$racine" && dpkg-checkbuilddeps > /dev/null 2>&1); then
    echo "Installation de ce que la construction du paquet demande."
    $sudo_ apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo_ apt-get install -y -qq "${manquants[@]}" dpkg-dev
    DEBIAN_FRONTEND=noninteractive $sudo_ apt-get build-dep -y -qq "$racine"
fi

# dpkg-buildpackage writes beside the source folder and leaves its work inside: it builds a copy,
# always at the same place so that ccache finds its earlier objects.
atelier="$racine/build/atelier-paquet"
source_="$atelier/vigipost"
rm -rf "$atelier"
mkdir -p "$source_" "$sortie"
tar -C "$racine" --exclude=./build --exclude=./build-fuzz --exclude=./.git -cf - . | tar -C "$source_" -xf -
# debhelper gives the build a home of its own: ccache keeps the user's cache all the same.
if command -v ccache > /dev/null; then
    CCACHE_DIR="${CCACHE_DIR:-$(ccache -k cache_dir)}"
    export CCACHE_DIR CCACHE_BASEDIR="$source_"
fi
journal="$sortie/construction.log"
(cd "$source_" && dpkg-buildpackage -us -uc -b) > "$journal" 2>&1 \
    || { tail -n 60 "$journal"; echo "La fabrication du paquet a échoué (journal complet : $journal)."; exit 1; }
changes="$(ls "$atelier"/vigipost_*.changes)"
# The .changes names every file of the build; they go to the output folder together.
fichiers=("$changes")
while read -r _ _ _ _ fichier; do
    fichiers+=("$atelier/$fichier")
done < <(sed -n '/^Files:/,/^[^ ]/{/^ /p}' "$changes")
mv -f "${fichiers[@]}" "$sortie/"
rm -rf "$atelier"
for fichier in "${fichiers[@]}"; do
    [[ "$(basename "$fichier")" == vigipost_*.deb ]] && paquet="$sortie/$(basename "$fichier")"
done
echo "Paquet : $paquet"
echo "Pour l'installer : sudo apt install $paquet"
