#!/usr/bin/env bash
# The Debian package made from the build, as scripts/paquet.sh makes it: its name, its fields
# (section, maintainer, French description, dependencies read from the linked libraries and the
# one opened at run time, the keyring recommended) and exactly the files of fichiers.txt under /usr.
#
#   paquet.sh <dossier de construction> <version>
#
# Exit status: 0 passed, 1 failed, 77 skipped (the reason is printed).
set -euo pipefail

ici="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
construction="${1:?usage : $0 <dossier de construction> <version>}"
version="${2:?usage : $0 <dossier de construction> <version>}"

# shellcheck source=commun.sh
source "$ici/commun.sh"
exiger cpack dpkg-deb dpkg-shlibdeps

temporaire="$(mktemp -d /tmp/vigipost-paquet.XXXXXX)"
trap 'rm -rf "$temporaire"' EXIT

etape "cpack -G DEB"
cpack -G DEB --config "$construction/CPackConfig.cmake" -B "$temporaire" > "$temporaire/cpack.log" 2>&1 \
    || { cat "$temporaire/cpack.log"; echec "cpack a échoué."; }
paquet="$temporaire/vigipost_${version}_$(dpkg --print-architecture).deb"
[[ -f "$paquet" ]] || { ls "$temporaire"; echec "$(basename "$paquet") n'a pas été fait."; }

champ() {
    dpkg-deb --field "$paquet" "$1"
}
dpkg-deb --field "$paquet"
[[ "$(champ Package)" == vigipost ]] || echec "nom du paquet : $(champ Package)"
[[ "$(champ Version)" == "$version" ]] || echec "version : $(champ Version)"
[[ "$(champ Section)" == mail ]] || echec "section : $(champ Section)"
[[ "$(champ Maintainer)" == *"<"*"@"*">" ]] || echec "responsable sans adresse : $(champ Maintainer)"
description="$(champ Description)"
[[ "$description" == *"avertisseur de courrier"* ]] || echec "la description n'est pas la description française."
dependances="$(champ Depends)"
# libsecret-1-0 is opened at run time, so it is declared rather than read from the libraries.
for bibliotheque in libc6 libstdc++6 libqt6core6 libqt6gui6 libqt6widgets6 libqt6network6 libqt6printsupport6 \
    libqt6multimedia6 libqt6keychain1 libqt6dbus6 libsecret-1-0; do
    [[ ", $dependances," == *", $bibliotheque "* || ", $dependances," == *", $bibliotheque,"* ]] \
        || echec "$bibliotheque manque aux dépendances, qui sont : $dependances"
done
[[ ", $(champ Recommends)," == *", gnome-keyring,"* ]] \
    || echec "gnome-keyring n'est pas recommandé : $(champ Recommends)"

etape "Contenu"
diff -u <(grep -v '^#' "$ici/fichiers.txt" | sed 's|^|usr/|') \
    <(dpkg-deb --contents "$paquet" | awk '$1 !~ /^d/ { sub(/^\.\//, "", $6); print $6 }' | LC_ALL=C sort) \
    || echec "les fichiers du paquet ne sont pas ceux attendus."

echo "RÉUSSI"
