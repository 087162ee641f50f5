#!/usr/bin/env bash
# A private desktop keyring for the tests, never the user's own: a D-Bus session bus of its own
# and a gnome-keyring Secret Service on it, in a temporary home that is removed afterwards.
#
#   session.sh <commande> [<argument>...]
#       runs the command in that session, its "login" collection created and unlocked, and
#       exits with the command's status. The command sees VIGIPOST_TROUSSEAU_DOSSIER, the
#       session's temporary folder (the bus's socket is in there), and VIGIPOST_TROUSSEAU_PID,
#       the keyring daemon's process id.
#   session.sh verrouiller
#       from inside such a session only: locks the "login" collection.
#   session.sh entrees <clé>
#       from inside such a session only: prints the path of each entry that the keychain library
#       filed under the program's name and this key (which must hold no comma), locked or not.
#   session.sh arreter
#       from inside such a session only: stops the keyring daemon and returns once it has left
#       the bus.
#
# The bus knows no service files: nothing is started on demand, neither a keyring to replace a
# stopped one nor a password prompt, so an operation that would need one fails at once instead
# of waiting for somebody to type. No display is passed on, for the same reason.
#
# Exit status: the command's; 77 when gnome-keyring or the D-Bus tools are not installed
# (callers skip); 1 when the keyring does not come up (its log is then printed).
set -euo pipefail

usage() {
    echo "usage : $0 <commande> [<argument>...] | verrouiller | entrees <clé> | arreter" >&2
    exit 1
}

ici="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/$(basename "${BASH_SOURCE[0]}")"
service=org.freedesktop.secrets
collection=/org/freedesktop/secrets/collection/login

# appeler <destination> <objet> <méthode> [<argument>...]: a method call on the session bus.
appeler() {
    local destination="$1" objet="$2" methode="$3"
    shift 3
    dbus-send --session --print-reply --reply-timeout=2000 --dest="$destination" "$objet" "$methode" "$@"
}

# The replies are read whole before they are matched: a reader that stops early would kill the
# writer with a broken pipe, which pipefail reports as a failure.
present() {
    [[ "$(appeler org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner string:"$service" 2>/dev/null)" \
        == *"boolean true"* ]]
}

# verrou true|false: the "login" collection answers, locked or unlocked as said.
verrou() {
    [[ "$(appeler "$service" "$collection" org.freedesktop.DBus.Properties.Get \
        string:org.freedesktop.Secret.Collection string:Locked 2>/dev/null)" == *"boolean $1"* ]]
}

# Refuses to act on any bus but the private one: never on the user's own keyring.
dans_la_session() {
    if [[ -z "${VIGIPOST_TROUSSEAU_DOSSIER:-}" \
          || "${DBUS_SESSION_BUS_ADDRESS:-}" != "unix:path=$VIGIPOST_TROUSSEAU_DOSSIER/"* ]]; then
        echo "$0 $1 : seulement depuis une session de ce script." >&2
        exit 1
    fi
}

verrouiller() {
    dans_la_session verrouiller
    appeler "$service" /org/freedesktop/secrets org.freedesktop.Secret.Service.Lock \
        array:objpath:"$collection" > /dev/null
    if ! verrou true; then
        echo "La collection login n'est pas verrouillée." >&2
        exit 1
    fi
}

# The keychain library files an entry with the attributes "server" (the service name) and "user"
# (the key).
entrees() {
    dans_la_session entrees
    appeler "$service" /org/freedesktop/secrets org.freedesktop.Secret.Service.SearchItems \
        dict:string:string:"server,Vigipost,user,$1" | grep -o "$collection/[^\"]*" || true
}

arreter() {
    dans_la_session arreter
    kill -TERM "$VIGIPOST_TROUSSEAU_PID"
    # The daemon is not this process's child: its bus name tells when it is gone.
    local essai
    for ((essai = 0; essai < 50; essai++)); do
        present || return 0
        sleep 0.1
    done
    echo "Le trousseau (pid $VIGIPOST_TROUSSEAU_PID) ne s'est pas arrêté." >&2
    exit 1
}

# Inside the private bus: the daemon, then the command.
interieur() {
    dans_la_session interieur
    local journal="$XDG_RUNTIME_DIR/gnome-keyring.log" essai statut=0
    # --unlock reads the password from its standard input and, the home being new, makes the
    # "login" collection with it, unlocked, and the default one.
    printf 'mot de passe de test' \
        | gnome-keyring-daemon --foreground --unlock --components=secrets > "$journal" 2>&1 &
    export VIGIPOST_TROUSSEAU_PID=$!
    for ((essai = 0; essai < 50; essai++)); do
        verrou false && break
        kill -0 "$VIGIPOST_TROUSSEAU_PID" 2>/dev/null || essai=50
        sleep 0.1
    done
    if ((essai >= 50)); then
        echo "Le trousseau de test n'a pas démarré :" >&2
        tail -n 20 "$journal" >&2
        kill -TERM "$VIGIPOST_TROUSSEAU_PID" 2>/dev/null || true
        exit 1
    fi
    "$@" || statut=$?
    kill -TERM "$VIGIPOST_TROUSSEAU_PID" 2>/dev/null || true
    wait "$VIGIPOST_TROUSSEAU_PID" 2>/dev/null || true
    exit "$statut"
}

session() {
    local outil
    for outil in dbus-run-session dbus-send gnome-keyring-daemon; do
        if ! command -v "$outil" > /dev/null; then
            echo "$outil n'est pas installé (paquets dbus-daemon et gnome-keyring)." >&2
            exit 77
        fi
    done
    local dossier
    dossier="$(mktemp -d)"
    trap 'rm -rf "$dossier"' EXIT
    mkdir -m 700 "$dossier/home" "$dossier/donnees" "$dossier/execution"
    cat > "$dossier/bus.conf" <<CONF
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=$dossier</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    # No desktop variables either: the keychain library would look for that desktop's keyring.
    local statut=0
    env -u DISPLAY -u WAYLAND_DISPLAY -u XDG_CURRENT_DESKTOP -u DESKTOP_SESSION -u KDE_FULL_SESSION \
        -u KDE_SESSION_VERSION -u GNOME_DESKTOP_SESSION_ID -u GNOME_KEYRING_CONTROL \
        VIGIPOST_TROUSSEAU_DOSSIER="$dossier" HOME="$dossier/home" XDG_DATA_HOME="$dossier/donnees" \
        XDG_RUNTIME_DIR="$dossier/execution" XDG_CONFIG_HOME="$dossier/home/.config" \
        XDG_CACHE_HOME="$dossier/home/.cache" \
        dbus-run-session --config-file="$dossier/bus.conf" -- "$ici" interieur "$@" || statut=$?
    exit "$statut"
}

case "${1:-}" in
    "") usage ;;
    verrouiller) [[ $# -eq 1 ]] || usage; verrouiller ;;
    entrees) [[ $# -eq 2 && "$2" != *,* ]] || usage; entrees "$2" ;;
    arreter) [[ $# -eq 1 ]] || usage; arreter ;;
    # dbus-run-session runs this script again, inside the private bus.
    interieur) shift; [[ $# -ge 1 ]] || usage; interieur "$@" ;;
    *) session "$@" ;;
esac
