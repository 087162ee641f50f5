#!/usr/bin/env bash
# The Debian package as a system gets it, from scripts/paquet.sh: lintian finds no error and no
# warning in it; apt installs it; an ordinary account runs `vigipost --aide` and starts it (off
# screen), its data going to its own folder; a package of a higher version built from the same
# tree upgrades it and keeps that data; `apt remove` leaves the data; `apt purge` leaves no file
# of the package. It installs packages and makes an account: root only, run by scripts/tester.sh
# after the test suite, so the package is built without its tests (DEB_BUILD_OPTIONS=nocheck).
#
#   paquet_debian.sh <racine des sources>
#
# Exit status: 0 passed, 1 failed, 77 skipped (the reason is printed).
set -euo pipefail

ici="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
racine="$(realpath "${1:?usage : $0 <racine des sources>}")"

# shellcheck source=commun.sh
source "$ici/commun.sh"
[[ "$(id -u)" -eq 0 ]] || ignorer "installer un paquet et créer un compte demandent root."
exiger dpkg-buildpackage lintian apt-get useradd setpriv

temporaire="$(mktemp -d /tmp/vigipost-paquet.XXXXXX)"
chmod 755 "$temporaire"
compte=vigipost-essai
pid=""
nettoyer() {
    [[ -n "$pid" ]] && { kill -TERM "$pid" 2> /dev/null || true; wait "$pid" 2> /dev/null || true; }
    if [[ ! "$(etat)" =~ ^(not-installed)?$ ]]; then
        DEBIAN_FRONTEND=noninteractive apt-get purge -y -qq vigipost > /dev/null 2>&1 || true
    fi
    if id "$compte" > /dev/null 2>&1; then userdel "$compte" || true; fi
    rm -rf "$temporaire"
}
trap nettoyer EXIT
# The state dpkg knows the package in: empty or "not-installed" when it has never been, or is purged.
etat() {
    dpkg-query -W -f='${db:Status-Status}' vigipost 2> /dev/null || true
}
[[ "$(etat)" =~ ^(not-installed)?$ ]] || ignorer "vigipost est déjà sur ce système ($(etat))."

export DEB_BUILD_OPTIONS="nocheck parallel=2"
version="$(cd "$racine" && dpkg-parsechangelog -S Version)"
architecture="$(dpkg --print-architecture)"

etape "Construction du paquet $version"
"$racine/scripts/paquet.sh" "$temporaire/premier" > /dev/null || echec "scripts/paquet.sh a échoué."
premier="$temporaire/premier/vigipost_${version}_$architecture.deb"
[[ -f "$premier" ]] || echec "$(basename "$premier") n'a pas été fait."

etape "lintian"
lintian --fail-on error,warning "$temporaire/premier/vigipost_${version}_$architecture.changes" \
    || echec "lintian trouve des erreurs ou des avertissements."

# Another apt on the machine (an automatic update) holds dpkg's lock for a while: wait for it.
apt_() {
    DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=300 "$@" -y -qq > "$temporaire/apt.log" 2>&1 \
        || { cat "$temporaire/apt.log"; echec "apt-get $* a échoué."; }
}
etape "Installation avec apt"
apt_ install "$premier"
[[ "$(dpkg-query -W -f='${Version}' vigipost)" == "$version" ]] || echec "la version installée n'est pas $version."
man -w vigipost > /dev/null || echec "man ne trouve pas la page de vigipost."

useradd --create-home --home-dir "$temporaire/maison" --shell /bin/sh "$compte"
maison="$temporaire/maison"
donnees="$maison/.local/share/vigipost"
# What runs a command as the ordinary account, in a clean environment: setpriv and env each
# become the next command, so that a process started in the background is the program itself.
en_utilisateur=(setpriv --reuid="$compte" --regid="$compte" --init-groups --
                env -i HOME="$maison" PATH=/usr/bin:/bin LC_ALL=C.UTF-8)

etape "vigipost --aide par un utilisateur ordinaire"
aide="$("${en_utilisateur[@]}" vigipost --aide)" || echec "vigipost --aide a échoué."
[[ "$aide" == *"Utilisation : vigipost"* ]] || echec "vigipost --aide n'affiche pas l'utilisation : $aide"

etape "Démarrage hors écran par un utilisateur ordinaire"
journal="$temporaire/vigipost.log"
"${en_utilisateur[@]}" QT_QPA_PLATFORM=offscreen vigipost > "$journal" 2>&1 &
pid=$!
fin=$((SECONDS + 20))
until [[ -e "$donnees/config.ini" ]]; do
    kill -0 "$pid" 2> /dev/null || echec "vigipost s'est arrêté avant d'écrire $donnees/config.ini."
    ((SECONDS < fin)) || echec "vigipost n'a pas écrit $donnees/config.ini en 20 s."
    sleep 0.1
done
kill -TERM "$pid"
wait "$pid" 2> /dev/null || true
pid=""
[[ "$(stat -c '%U %a' "$donnees")" == "$compte 700" ]] \
    || echec "le dossier de données n'est pas à l'utilisateur seul : $(stat -c '%U %a' "$donnees")."
echo "# compte de l'utilisateur" >> "$donnees/config.ini"
empreinte="$(cd "$donnees" && find . -type f -exec sha256sum {} + | LC_ALL=C sort)"
donnees_intactes() {
    [[ "$empreinte" == "$(cd "$donnees" && find . -type f -exec sha256sum {} + | LC_ALL=C sort)" ]] \
        || echec "les données de l'utilisateur ont changé $1."
}

etape "Mise à niveau vers un paquet de version plus haute fait du même arbre"
copie="$temporaire/copie"
mkdir "$copie"
tar -C "$racine" --exclude=./build --exclude=./build-fuzz --exclude=./.git -cf - . | tar -C "$copie" -xf -
suivante="$version+1"
sed -i "1s/($version)/($suivante)/" "$copie/debian/changelog"
"$copie/scripts/paquet.sh" "$temporaire/second" > /dev/null || echec "le paquet $suivante n'a pas été fait."
apt_ install "$temporaire/second/vigipost_${suivante}_$architecture.deb"
[[ "$(dpkg-query -W -f='${Version}' vigipost)" == "$suivante" ]] || echec "la mise à niveau n'a pas eu lieu."
donnees_intactes "à la mise à niveau"
"${en_utilisateur[@]}" vigipost --aide > /dev/null || echec "vigipost --aide a échoué après la mise à niveau."

etape "apt remove"
apt_ remove vigipost
donnees_intactes "à la suppression"
[[ ! -e /usr/bin/vigipost ]] || echec "/usr/bin/vigipost est resté après apt remove."

etape "apt purge du paquet installé"
apt_ install "$temporaire/second/vigipost_${suivante}_$architecture.deb"
dpkg-query -L vigipost > "$temporaire/liste.txt"
apt_ purge vigipost
restes="$(while read -r chemin; do
    if [[ -f "$chemin" || -L "$chemin" ]]; then echo "$chemin"; fi
done < "$temporaire/liste.txt")"
[[ -z "$restes" ]] || echec "apt purge a laissé : $restes"
[[ "$(etat)" =~ ^(not-installed)?$ ]] || echec "dpkg garde vigipost dans l'état $(etat)."
donnees_intactes "à la purge"

echo "RÉUSSI"
