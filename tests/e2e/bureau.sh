#!/usr/bin/env bash
# The program as a user runs it, watched from outside: a virtual screen (Xvfb) with a window
# manager (openbox) and a tray (trayer), the real POP3 server of the tests on 127.0.0.1:110, the
# built program started from a copy of its program folder with a private home and settings.
#
#   bureau.sh <chemin de l'exécutable vigipost>
#
# It shows that the tray icon appears (the tray is started after the program, as at a log-on),
# that the notification window starts out of view, comes fully into view above the bottom of the
# screen after the first check and leaves again, that the server saw the expected logins, that
# the sound really played (when a private PulseAudio can run), that the icon's menu starts a new
# check, that a click gives the window the keyboard so that F2 opens the about box, that a second
# start with --options, --verifier or --quitter acts in the running program, and that "Quitter"
# ends the program. Screenshots go to $VIGIPOST_CAPTURES (default:
# ./captures-bureau).
#
# Exit status: 0 passed, 1 failed, 77 skipped (the reason is printed).
set -euo pipefail

ici="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
executable="${1:?usage : $0 <exécutable vigipost>}"
[[ -x "$executable" ]] || { echo "ÉCHEC : exécutable introuvable : $executable"; exit 1; }
captures="${VIGIPOST_CAPTURES:-$PWD/captures-bureau}"

# The screen and what the notification window's twips make of it at 96 dpi (15 twips a pixel).
readonly LARGEUR_ECRAN=1024 HAUTEUR_ECRAN=768
readonly LARGEUR_FENETRE=$((3255 / 15)) HAUTEUR_FENETRE=$((1900 / 15))
readonly HAUT_FENETRE=$(( (HAUTEUR_ECRAN * 15 - 1900 - 500) / 15 ))
readonly GAUCHE_EN_PLACE=$(( (LARGEUR_ECRAN * 15 - 3400) / 15 ))

ignorer() {
    echo "IGNORÉ : $*"
    exit 77
}

etape() {
    echo "-- $*"
}

for outil in Xvfb openbox trayer xdotool xwininfo; do
    command -v "$outil" > /dev/null || ignorer "$outil n'est pas installé (scripts/preparer.sh l'installe)."
done
[[ "$(id -u)" -eq 0 ]] || ignorer "le serveur POP3 doit écouter sur le port 110, ce qui demande les droits de root."
if command -v ss > /dev/null; then
    [[ -z "$(ss -Hltn '( sport = :110 )')" ]] || ignorer "le port 110 est déjà pris sur cette machine."
elif (exec 3<> /dev/tcp/127.0.0.1/110) 2> /dev/null; then
    ignorer "le port 110 est déjà pris sur cette machine."
fi
if [[ -z "$(ip -4 route show default 2> /dev/null)$(ip -6 route show default 2> /dev/null)" ]]; then
    ignorer "cette machine n'a pas de route par défaut : le programme y montre, à juste titre," \
            "son panneau « connexion absente » au lieu de vérifier les comptes."
fi

temporaire="$(mktemp -d /tmp/vigipost-bureau.XXXXXX)"
# Dovecot's unprivileged processes go through this folder to their users and mailboxes.
chmod 755 "$temporaire"
rm -f "$captures"/*.png
mkdir -p "$captures" "$temporaire/maison" "$temporaire/config/Vigipost" "$temporaire/execution"
chmod 700 "$temporaire/execution"
# No session bus for anything started here (none is launched on the side either): the tray icon
# then takes the desktop's own protocol, the one trayer hosts.
export DBUS_SESSION_BUS_ADDRESS="unix:path=$temporaire/aucun-bus"
processus=()
pid_programme=""
dovecot_demarre=0

nettoyer() {
    local pid
    for pid in "${processus[@]}"; do
        kill -TERM "$pid" 2> /dev/null || true
    done
    for pid in "${processus[@]}"; do
        wait "$pid" 2> /dev/null || true
    done
    ((dovecot_demarre)) && "$ici/../dovecot/serveur.sh" stop "$temporaire/dovecot" || true
    rm -rf "$temporaire"
}
trap nettoyer EXIT

capturer() {
    command -v import > /dev/null && import -display "$DISPLAY" -window root "$captures/$1" 2> /dev/null || true
}

echec() {
    echo "ÉCHEC : $*"
    if [[ -n "${DISPLAY:-}" ]]; then
        capturer echec.png
        echo "Fenêtres :"
        xwininfo -root -tree 2> /dev/null | grep -iE 'vigipost|trayer' || true
    fi
    echo "Sortie du programme :"
    cat "$temporaire/programme.log" 2> /dev/null || true
    echo "Journal de Dovecot :"
    tail -n 20 "$temporaire/dovecot/dovecot.log" 2> /dev/null || true
    exit 1
}

maintenant_ms() {
    echo $(($(date +%s%N) / 1000000))
}

# attendre <secondes> <ce qu'on attend> <commande...>: polls the command until it succeeds.
attendre() {
    local delai="$1" attendu="$2"
    shift 2
    local fin=$(($(maintenant_ms) + delai * 1000))
    until "$@"; do
        if [[ -n "$pid_programme" ]] && ! kill -0 "$pid_programme" 2> /dev/null; then
            echec "le programme s'est arrêté alors qu'on attendait : $attendu"
        fi
        (($(maintenant_ms) < fin)) || echec "$attendu : rien après $delai s"
        sleep 0.1
    done
}

# --- The desktop -------------------------------------------------------------------------------

etape "Écran virtuel, gestionnaire de fenêtres"
exec 3> "$temporaire/affichage"
Xvfb -displayfd 3 -screen 0 "${LARGEUR_ECRAN}x${HAUTEUR_ECRAN}x24" -nolisten tcp > "$temporaire/xvfb.log" 2>&1 &
processus+=($!)
exec 3>&-
attendre 20 "le serveur X" test -s "$temporaire/affichage"
export DISPLAY=":$(head -n1 "$temporaire/affichage")"
HOME="$temporaire/maison" openbox > "$temporaire/openbox.log" 2>&1 &
processus+=($!)
# Outputs are read whole before they are matched: a reader that stops early (grep -q, head, exit)
# would kill the writer with a broken pipe, which pipefail reports as a failure.
gestionnaire_present() { [[ "$(xprop -root _NET_SUPPORTING_WM_CHECK 2> /dev/null)" == *"window id"* ]]; }
attendre 20 "openbox" gestionnaire_present

son_verifiable=0
if command -v pulseaudio > /dev/null && command -v parec > /dev/null && command -v pactl > /dev/null \
    && command -v perl > /dev/null; then
    etape "Son : PulseAudio privé avec une sortie nulle"
    mkdir -p "$temporaire/pulse"
    export PULSE_SERVER="unix:$temporaire/pulse/native"
    HOME="$temporaire/maison" XDG_RUNTIME_DIR="$temporaire/execution" \
        pulseaudio -n --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
        -L "module-native-protocol-unix auth-anonymous=1 socket=$temporaire/pulse/native" \
        -L "module-null-sink sink_name=vigipost_essai" > "$temporaire/pulse.log" 2>&1 &
    processus+=($!)
    sortie_nulle() { [[ "$(pactl list short sinks 2> /dev/null)" == *vigipost_essai* ]]; }
    fin_pulse=$(($(maintenant_ms) + 10000))
    until sortie_nulle || (($(maintenant_ms) > fin_pulse)); do sleep 0.1; done
    if sortie_nulle; then
        son_verifiable=1
    else
        echo "   PulseAudio n'a pas démarré : le son ne sera pas vérifié."
        unset PULSE_SERVER
    fi
else
    echo "-- Son non vérifié : pulseaudio, pulseaudio-utils ou perl manquent."
fi

# --- The server, the program folder, the settings ----------------------------------------------

etape "Serveur réel sur 127.0.0.1 : POP3 sur 110, en TLS sur 995 ; IMAP sur 143 et 993"
statut=0
"$ici/../dovecot/serveur.sh" start "$temporaire/dovecot" 110 995 143 993 || statut=$?
((statut == 77)) && ignorer "Dovecot n'est pas installé."
((statut == 0)) || echec "Dovecot n'a pas démarré sur les ports 110, 995, 143 et 993."
dovecot_demarre=1

# A copy of the program folder: the program finds its account file and help pages beside itself.
programme="$temporaire/programme"
cp -r "$(dirname "$executable")" "$programme"
# The secure account trusts the test server's certificate by its fingerprint, as a user does
# through the test button: the program itself keeps only the system's authorities.
empreinte="$(openssl x509 -in "$temporaire/dovecot/tls/local.pem" -noout -fingerprint -sha256)"
empreinte="${empreinte#*=}"
printf '%s\r\n' '[Perso]' 'serveur=127.0.0.1' 'utilisateur=trois' 'passe=passe-trois' \
    'url=https://courrier.exemple.invalid/' 'verification=OUI' \
    '[Vide]' 'serveur=127.0.0.1' 'utilisateur=vide' 'passe=passe-vide' 'verification=OUI' \
    '[Travail]' 'serveur=127.0.0.1' 'utilisateur=un' 'passe=mauvais-passe' 'verification=OUI' \
    '[Securise]' 'serveur=127.0.0.1' 'utilisateur=beaucoup' 'passe=passe-beaucoup' 'url=' 'verification=OUI' \
    'securite=SSL' 'port=995' "empreinte=$empreinte" \
    '[Imap]' 'serveur=127.0.0.1' 'utilisateur=trois' 'passe=passe-trois' 'url=' 'verification=OUI' \
    'securite=SSL' 'port=' "empreinte=$empreinte" 'protocole=IMAP' \
    > "$programme/config.ini"

son=""
if ((son_verifiable)); then
    son="$temporaire/arrivee.wav"
    # 0.8 s of a loud 880 Hz tone, 16-bit mono.
    perl -e 'my $f = 22050; my $d = "";
             $d .= pack("s<", int(16000 * sin(6.2831853 * 880 * $_ / $f))) for 0 .. int($f * 0.8) - 1;
             print "RIFF", pack("V", 36 + length $d), "WAVEfmt ", pack("VvvVVvv", 16, 1, 1, $f, $f * 2, 2, 16),
                   "data", pack("V", length $d), $d;' > "$son"
fi
# Settings of a program already started once, so that the first start writes no defaults.
cat > "$temporaire/config/Vigipost/Vigipost.conf" << REGLAGES
[parametres]
date%20de%20debut=01/12/2026
dossier%20application=$programme/
chemin%20messagerie=
nom%20messagerie=
ligne%20commande%20messagerie=
son=$son
temps%20affichage=10
temps%20verification=10
verification=0
demarrage=0
affichage%20zero%20message=0
connexion%20inactive=0
REGLAGES

# --- The program --------------------------------------------------------------------------------

if ((son_verifiable)); then
    parec -d vigipost_essai.monitor --raw --format=s16le --rate=22050 --channels=1 \
        > "$temporaire/enregistrement.raw" 2> "$temporaire/parec.log" &
    processus+=($!)
fi

etape "Démarrage du programme (sans zone de notification pour l'instant)"
env -u WAYLAND_DISPLAY -u SESSION_MANAGER \
    HOME="$temporaire/maison" XDG_CONFIG_HOME="$temporaire/config" XDG_RUNTIME_DIR="$temporaire/execution" \
    QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=1 LC_ALL=C.UTF-8 \
    "$programme/vigipost" > "$temporaire/programme.log" 2>&1 &
pid_programme=$!
processus+=("$pid_programme")

# The program's windows that are mapped now, one id a line.
fenetres_du_programme() {
    local id
    for id in $(xwininfo -root -tree 2> /dev/null | awk 'tolower($0) ~ /\("vigipost" "vigipost"\)/ { print $1 }'); do
        [[ "$(xwininfo -id "$id" 2> /dev/null)" == *"Map State: IsViewable"* ]] && echo "$id"
    done
}
# The icon's menu: a mapped window of the program other than the notification window and the icon.
menu_ouvert() {
    local id
    for id in $(fenetres_du_programme); do
        [[ "$id" == "$fenetre" || "$id" == "$icone" ]] || return 0
    done
    return 1
}

# A dialog of the program: a window of its own that the window manager handles, unlike the
# notification window, the icon and the menu.
boite=""
boite_ouverte() {
    local id
    for id in $(fenetres_du_programme); do
        [[ "$id" == "$fenetre" || "$id" == "$icone" ]] && continue
        [[ "$(xwininfo -id "$id")" == *"Override Redirect State: no"* ]] || continue
        boite="$id"
        return 0
    done
    return 1
}
boite_fermee() { ! boite_ouverte; }

# The notification window: the only window of the program at its size.
fenetre=""
trouver_fenetre() {
    local id
    for id in $(fenetres_du_programme); do
        eval "$(xdotool getwindowgeometry --shell "$id")"
        if ((WIDTH == LARGEUR_FENETRE && HEIGHT == HAUTEUR_FENETRE)); then
            fenetre="$id"
            return 0
        fi
    done
    return 1
}
position() {
    eval "$(xdotool getwindowgeometry --shell "$fenetre")"
    gauche="$X"
    haut="$Y"
}
hors_de_vue() {
    position
    ((gauche >= LARGEUR_ECRAN))
}
entierement_en_vue() {
    position
    ((gauche >= 0 && gauche + LARGEUR_FENETRE <= LARGEUR_ECRAN && haut + HAUTEUR_FENETRE <= HAUTEUR_ECRAN))
}
en_place() {
    position
    ((gauche == GAUCHE_EN_PLACE))
}

attendre 20 "la fenêtre de notification" trouver_fenetre
position
echo "   fenêtre à x=$gauche y=$haut, ${LARGEUR_FENETRE}x${HAUTEUR_FENETRE}"
((gauche >= LARGEUR_ECRAN)) || echec "la fenêtre n'est pas hors de vue au départ (x=$gauche)."
((haut == HAUT_FENETRE)) || echec "la fenêtre n'est pas à 500 twips du bas de l'écran (y=$haut, attendu $HAUT_FENETRE)."
capturer 1-depart.png

etape "La zone de notification arrive après le programme"
debut_zone=$(maintenant_ms)
trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true \
    --transparent false > "$temporaire/trayer.log" 2>&1 &
processus+=($!)
icone=""
icone_x=0
icone_y=0
icone_presente() {
    local panneau ligne
    panneau="$(xwininfo -root -tree 2> /dev/null | awk '/\("panel" "trayer"\)/ && !trouve { print $1; trouve = 1 }')"
    [[ -n "$panneau" ]] || return 1
    ligne="$(xwininfo -tree -id "$panneau" 2> /dev/null | awk 'tolower($0) ~ /\("vigipost"/ && !trouve { print; trouve = 1 }')"
    [[ "$ligne" =~ ^\ *(0x[0-9a-f]+).*\ ([0-9]+)x([0-9]+)[+-][0-9]+[+-][0-9]+\ +\+(-?[0-9]+)\+(-?[0-9]+) ]] || return 1
    ((BASH_REMATCH[2] >= 16 && BASH_REMATCH[3] >= 16)) || return 1
    icone="${BASH_REMATCH[1]}"
    icone_x=$((BASH_REMATCH[4] + BASH_REMATCH[2] / 2))
    icone_y=$((BASH_REMATCH[5] + BASH_REMATCH[3] / 2))
}
attendre 15 "l'icône dans la zone de notification" icone_presente
echo "   icône $icone au point ($icone_x, $icone_y), $(($(maintenant_ms) - debut_zone)) ms après le lancement de trayer"

etape "Premier contrôle : la fenêtre arrive entièrement en vue, puis repart"
attendre 30 "la fenêtre en place" en_place
entierement_en_vue || echec "la fenêtre en place n'est pas entièrement visible (x=$gauche y=$haut)."
((haut == HAUT_FENETRE)) || echec "la fenêtre a changé de hauteur en glissant (y=$haut)."
echo "   en vue à x=$gauche y=$haut : bord droit à $((LARGEUR_ECRAN - gauche - LARGEUR_FENETRE)) px du bord de l'écran"
capturer 2-en-vue.png

connexions() {
    grep -c "Login: user=<$1>" "$temporaire/dovecot/dovecot.log" 2> /dev/null || true
}
connecte() { (($(connexions "$1") >= 1)); }
refus_vu() { grep -q 'auth failed.*user=<un>' "$temporaire/dovecot/dovecot.log"; }
attendre 10 "la connexion du compte trois" connecte trois
attendre 10 "la connexion du compte vide" connecte vide
attendre 10 "le refus du mauvais mot de passe du compte un" refus_vu
connecte_tls() { grep -q 'Login: user=<beaucoup>.*, TLS' "$temporaire/dovecot/dovecot.log"; }
attendre 10 "la connexion en TLS du compte beaucoup" connecte_tls
connecte_imap() { grep -q 'imap-login: Info: Login: user=<trois>.*, TLS' "$temporaire/dovecot/dovecot.log"; }
attendre 10 "la connexion IMAP du compte trois" connecte_imap
grep -q 'del=0/3' "$temporaire/dovecot/dovecot.log" || echec "la boîte du compte trois a changé."
echo "   le serveur a vu : trois et vide connectés, un refusé, beaucoup connecté en TLS, trois en IMAP ; aucun message supprimé"

if ((son_verifiable)); then
    pic=0
    son_entendu() {
        pic="$(perl -e 'local $/; my $d = <STDIN>; my $m = 0;
                        for (unpack("s<*", $d)) { my $v = abs $_; $m = $v if $v > $m } print $m' \
               < "$temporaire/enregistrement.raw")"
        ((pic > 4000))
    }
    attendre 10 "le son sur la sortie de PulseAudio" son_entendu
    echo "   son enregistré sur la sortie nulle : crête $pic / 32767"
fi

attendre 30 "la fenêtre repartie hors de vue" hors_de_vue
((haut == HAUT_FENETRE)) || echec "la fenêtre a changé de hauteur en repartant (y=$haut)."
echo "   repartie à x=$gauche"

etape "Clic droit sur l'icône, « Vérifier les messages »"
avant="$(connexions trois)"
xdotool mousemove "$icone_x" "$icone_y" click 3
attendre 10 "le menu de l'icône" menu_ouvert
capturer 3-menu.png
# "&Vérifier les messages": its access key.
xdotool key v
nouvelle_connexion() { (($(connexions trois) > avant)); }
attendre 15 "une nouvelle connexion au serveur" nouvelle_connexion
attendre 30 "la fenêtre de nouveau en place" en_place
echo "   nouveau contrôle : $(connexions trois) connexions du compte trois, fenêtre de nouveau en vue"

etape "Un clic sur la fenêtre lui donne le clavier : F2 ouvre la boîte « A propos de... »"
position
xdotool mousemove $((gauche + 20)) $((haut + 8)) click 1
xdotool key F2
attendre 10 "la boîte « A propos de... »" boite_ouverte
[[ "$(xwininfo -id "$boite")" == *'"A propos de..."'* ]] || echec "F2 a ouvert une autre fenêtre que « A propos de... »."
capturer 4-a-propos.png
xdotool windowactivate --sync "$boite" 2> /dev/null || true
xdotool key Escape
attendre 10 "la fermeture de la boîte « A propos de... »" boite_fermee
echo "   F2 a ouvert « A propos de... », Échap l'a refermée"

# A second start with an action, in the program's own environment, as the menu entry's actions do.
action() {
    env -u WAYLAND_DISPLAY -u SESSION_MANAGER \
        HOME="$temporaire/maison" XDG_CONFIG_HOME="$temporaire/config" XDG_RUNTIME_DIR="$temporaire/execution" \
        QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8 "$programme/vigipost" "$1" >> "$temporaire/actions.log" 2>&1 \
        || echec "vigipost $1 s'est terminé avec le code $? : $(cat "$temporaire/actions.log")"
}

etape "« vigipost --options » ouvre les options du programme en cours"
action --options
attendre 10 "la fenêtre des options" boite_ouverte
[[ "$(xwininfo -id "$boite")" == *'"Options d'"'"' Vigipost"'* ]] || echec "--options a ouvert une autre fenêtre que les options."
capturer 4b-options.png
xdotool windowactivate --sync "$boite" 2> /dev/null || true
# "&Quitter": only that button and the title bar close the options.
xdotool key alt+q
attendre 10 "la fermeture des options" boite_fermee

etape "« vigipost --verifier » lance un contrôle"
avant="$(connexions trois)"
action --verifier
attendre 15 "une nouvelle connexion au serveur" nouvelle_connexion
echo "   nouveau contrôle : $(connexions trois) connexions du compte trois"

etape "« vigipost --quitter » pose la question ; Non garde le programme"
action --quitter
attendre 10 "la question de confirmation" boite_ouverte
[[ "$(xwininfo -id "$boite")" == *'"Vigipost"'* ]] || echec "--quitter a ouvert une autre fenêtre que la question."
capturer 4c-quitter.png
xdotool windowactivate --sync "$boite" 2> /dev/null || true
# Escape answers "Non".
xdotool key Escape
attendre 10 "la fermeture de la question" boite_fermee
kill -0 "$pid_programme" 2> /dev/null || echec "le programme s'est arrêté alors que la réponse était Non."
echo "   les trois actions ont atteint le programme en cours"

etape "« Quitter », réponse Oui"
xdotool mousemove "$icone_x" "$icone_y" click 3
attendre 10 "le menu de l'icône" menu_ouvert
xdotool key q
attendre 10 "la question de confirmation" boite_ouverte
capturer 5-quitter.png
xdotool windowactivate --sync "$boite" 2> /dev/null || true
# "Oui" is the default button.
xdotool key Return
programme_termine() { ! kill -0 "$pid_programme" 2> /dev/null; }
surveille="$pid_programme"
pid_programme=""
attendre 10 "la fin du programme" programme_termine
statut=0
wait "$surveille" || statut=$?
((statut == 0)) || echec "le programme s'est terminé avec le code $statut."
echo "   programme terminé normalement"

echo "RÉUSSI (captures dans $captures)"
