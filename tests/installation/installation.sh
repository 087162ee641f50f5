#!/usr/bin/env bash
# The install as a user gets it: `cmake --install` into a temporary prefix lays out exactly the
# files of fichiers.txt, whose menu entry and metadata the desktop's validators accept, the
# metadata's release being the project's version; the installed program, started from a copy of
# that prefix that its user cannot write (offscreen, with a private home), keeps its account file
# in the private data folder, owner-only, and writes nothing into the prefix, nor into a prefix
# that its user can write; it finds its help pages, informations.txt and its sound module
# (tst_dossiersprogramme, run as that user, looks).
# The program folder of the build stays portable: its account file is made beside the executable.
#
#   installation.sh <dossier de construction> <tst_dossiersprogramme> <version>
#
# Exit status: 0 passed, 1 failed, 77 skipped (the reason is printed).
set -euo pipefail

ici="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
usage="usage : $0 <dossier de construction> <tst_dossiersprogramme> <version>"
construction="${1:?$usage}"
test_dossiers="${2:?$usage}"
version="${3:?$usage}"

# shellcheck source=commun.sh
source "$ici/commun.sh"
exiger desktop-file-validate appstreamcli

temporaire="$(mktemp -d /tmp/vigipost-installation.XXXXXX)"
pid=""
nettoyer() {
    [[ -n "$pid" ]] && { kill -TERM "$pid" 2> /dev/null || true; wait "$pid" 2> /dev/null || true; }
    chmod -R u+w "$temporaire" 2> /dev/null || true
    rm -rf "$temporaire"
}
trap nettoyer EXIT
# Another account goes through this folder to its own files.
chmod 755 "$temporaire"

# The relative paths of the files under a folder, sorted.
contenu() {
    (cd "$1" && find . -type f -printf '%P\n' | LC_ALL=C sort)
}
attendu="$temporaire/attendu.txt"
grep -v '^#' "$ici/fichiers.txt" > "$attendu"

etape "Installation dans un préfixe temporaire"
prefixe="$temporaire/prefixe"
cmake --install "$construction" --prefix "$prefixe" > "$temporaire/installation.log" \
    || { cat "$temporaire/installation.log"; echec "cmake --install a échoué."; }
diff -u "$attendu" <(contenu "$prefixe") || echec "les fichiers installés ne sont pas ceux attendus."
desktop-file-validate "$prefixe/share/applications/vigipost.desktop" \
    || echec "desktop-file-validate refuse l'entrée de menu."
appstreamcli validate --no-net "$prefixe"/share/metainfo/*.metainfo.xml \
    || echec "appstreamcli refuse les métadonnées AppStream."
metainfo="$(< "$prefixe/share/metainfo/example.vigipost.Vigipost.metainfo.xml")"
[[ "$metainfo" =~ \<release\ version=\"([^\"]*)\" ]] || echec "les métadonnées AppStream n'ont pas de version."
[[ "${BASH_REMATCH[1]}" == "$version" ]] \
    || echec "les métadonnées AppStream annoncent la version ${BASH_REMATCH[1]}, pas $version."

# Runs a command as the account that tries the install: root cannot be refused a write, so it
# hands over to an ordinary account; any other account is one already.
autre_compte=""
if [[ "$(id -u)" -eq 0 ]]; then
    command -v setpriv > /dev/null || ignorer "setpriv manque pour changer de compte."
    id nobody > /dev/null 2>&1 || ignorer "le compte nobody n'existe pas."
    autre_compte=nobody
fi
utilisateur="$autre_compte"
# What runs a command as that account: nothing, or setpriv, which becomes the command (so that
# a process started in the background is the program itself).
lanceur() {
    [[ -n "$utilisateur" ]] \
        && echo setpriv --reuid="$(id -u "$utilisateur")" --regid="$(id -g "$utilisateur")" --clear-groups --
    true
}
# A private home for one run: settings, data and runtime folders of its own.
maison_privee() {
    local maison="$temporaire/$1"
    mkdir -p "$maison/config" "$maison/execution"
    chmod 700 "$maison/execution"
    [[ -n "$utilisateur" ]] && chown -R "$utilisateur:" "$maison"
    echo "$maison"
}
# demarrer <maison> <exécutable>: starts the program offscreen in that home.
demarrer() {
    journal="$1/programme.log"
    $(lanceur) env -u WAYLAND_DISPLAY -u DISPLAY -u SESSION_MANAGER \
        HOME="$1" XDG_CONFIG_HOME="$1/config" XDG_DATA_HOME="$1/donnees" XDG_RUNTIME_DIR="$1/execution" \
        QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8 "$2" > "$journal" 2>&1 &
    pid=$!
}
arreter() {
    kill -TERM "$pid" 2> /dev/null || true
    wait "$pid" 2> /dev/null || true
    pid=""
}
# attendre_fichier <fichier>: until the program has made it, 20 s at most.
attendre_fichier() {
    local fin=$((SECONDS + 20))
    until [[ -e "$1" ]]; do
        kill -0 "$pid" 2> /dev/null || echec "le programme s'est arrêté avant d'écrire $1."
        ((SECONDS < fin)) || echec "le programme n'a pas écrit $1 en 20 s."
        sleep 0.1
    done
}
mode() {
    stat -c '%a' "$1"
}

# essayer_installe <préfixe> <nom de la maison> <compte ou rien>: the installed program, started
# from that prefix in a private home, keeps its files in its data folder, owner-only, and writes
# nothing into the prefix.
essayer_installe() {
    local prefixe="$1" maison avant
    utilisateur="$3"
    avant="$(cd "$prefixe" && find . -printf '%p %s %T@ %m\n' | LC_ALL=C sort)"
    maison="$(maison_privee "$2")"
    demarrer "$maison" "$prefixe/bin/vigipost"
    attendre_fichier "$maison/donnees/vigipost/config.ini"
    [[ "$(mode "$maison/donnees/vigipost")" == 700 ]] \
        || echec "le dossier de données n'est pas réservé à son propriétaire ($(mode "$maison/donnees/vigipost"))."
    [[ "$(mode "$maison/donnees/vigipost/config.ini")" == 600 ]] \
        || echec "config.ini n'est pas réservé à son propriétaire ($(mode "$maison/donnees/vigipost/config.ini"))."
    grep -q "^dossier%20application=$maison/donnees/vigipost/$" "$maison/config/Vigipost/Vigipost.conf" \
        || echec "le réglage « dossier application » ne nomme pas le dossier de données."
    arreter
    [[ "$avant" == "$(cd "$prefixe" && find . -printf '%p %s %T@ %m\n' | LC_ALL=C sort)" ]] \
        || echec "le programme a écrit dans le préfixe."
    echo "   config.ini dans $maison/donnees/vigipost (700, fichier 600), rien d'écrit dans le préfixe"
}

etape "Le programme installé, lancé depuis une copie du préfixe que son utilisateur ne peut pas écrire"
copie="$temporaire/copie"
cp -a "$prefixe" "$copie"
[[ -z "$autre_compte" ]] && chmod -R a-w "$copie"
essayer_installe "$copie" installee "$autre_compte"

etape "Le même, dans un préfixe que son utilisateur peut écrire (comme ~/.local)"
essayer_installe "$prefixe" proprietaire ""

etape "Ses pages d'aide, informations.txt et son module de son, trouvés depuis bin/ par le même compte"
utilisateur="$autre_compte"
# A copy of the test beside the prefix: the build folder may be closed to that account.
cp "$test_dossiers" "$temporaire/tst_dossiersprogramme"
chmod 755 "$temporaire/tst_dossiersprogramme"
$(lanceur) env VIGIPOST_INSTALLATION="$copie" HOME="$temporaire/installee" QT_QPA_PLATFORM=offscreen \
    "$temporaire/tst_dossiersprogramme" installationReelle > "$temporaire/dossiers.log" 2>&1 \
    || { cat "$temporaire/dossiers.log"; echec "le programme installé ne trouve pas ses fichiers."; }
grep -q '^PASS   : .*installationReelle' "$temporaire/dossiers.log" \
    || { cat "$temporaire/dossiers.log"; echec "la vérification des fichiers installés n'a pas eu lieu."; }

etape "La recherche des réglages d'un compte, en ligne de commande, lit la table installée"
maison="$(maison_privee recherche)"
$(lanceur) env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME="$maison" \
    XDG_DATA_HOME="$maison/donnees" XDG_CONFIG_HOME="$maison/config" \
    "$copie/bin/vigipost" --rechercher prenom.nom@orange.fr > "$temporaire/recherche.log" 2>&1 \
    || { cat "$temporaire/recherche.log"; echec "--rechercher a échoué depuis l'installation."; }
grep -qx 'serveur=imap.orange.fr' "$temporaire/recherche.log" \
    || { cat "$temporaire/recherche.log"; echec "--rechercher n'a pas lu share/vigipost/fournisseurs.json."; }
echo "   $(tr '\n' ' ' < "$temporaire/recherche.log")"

etape "Le dossier du programme de la construction reste portable"
portable="$temporaire/portable"
cp -a "$construction/programme" "$portable"
[[ -n "$utilisateur" ]] && chown -R "$utilisateur:" "$portable"
rm -f "$portable/config.ini"
maison="$(maison_privee portable-maison)"
demarrer "$maison" "$portable/vigipost"
attendre_fichier "$portable/config.ini"
arreter
[[ ! -e "$maison/donnees/vigipost" ]] || echec "le programme portable a écrit dans le dossier de données."
echo "   config.ini à côté de l'exécutable, aucun dossier de données"

echo "RÉUSSI"
