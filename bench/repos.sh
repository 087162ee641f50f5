#!/usr/bin/env bash
# Measures the program at rest, as it runs all day: resident memory, CPU time and wake-ups (its
# main thread's voluntary context switches) per minute of idling, next to a bare Qt window and a
# bare Qt tray icon with no timer, and whether the TLS and keyring (libsecret) libraries were
# loaded. The program runs with its window out of view: without accounts, then with one clear POP3
# account checked once (its server is a closed port), which must load neither; then, where
# python3-dbusmock is installed, with fakes of logind and NetworkManager on a private system bus,
# as on a desktop that announces sleep and network. Runs under its own Xvfb, with a tray when
# trayer is installed, and a private home.
# Usage: bench/repos.sh [build folder] [seconds]
set -euo pipefail
racine="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
construction="${1:-$racine/build}"
duree="${2:-60}"
travail="$(mktemp -d)"
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$travail"' EXIT

export HOME="$travail/home" XDG_CONFIG_HOME="$travail/home/.config" XDG_RUNTIME_DIR="$travail/run"
mkdir -p "$HOME" "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
cp -r "$construction/programme" "$travail/programme"

affichage=":$((90 + RANDOM % 100))"
Xvfb "$affichage" -screen 0 1280x800x24 -nolisten tcp &
export DISPLAY="$affichage"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done
if command -v trayer > /dev/null; then
    trayer --edge bottom --align right --widthtype request --height 24 --SetDockType true > /dev/null 2>&1 &
fi

tics() { awk '{print $14 + $15}' "/proc/$1/stat"; }
rss() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }
# The main thread's voluntary context switches: each time it slept until a timer or an event
# woke it up.
reveils() { awk '/^voluntary_ctxt_switches/ {print $2}' "/proc/$1/status"; }

mesurer() {
    local nom="$1"; shift
    "$@" >/dev/null 2>&1 &
    local pid=$!
    sleep 20   # start-up done: splash gone, first decision made and its slide over
    local debut; debut=$(tics "$pid")
    local reveils_debut; reveils_debut=$(reveils "$pid")
    sleep "$duree"
    local fin; fin=$(tics "$pid")
    local reveils_fin; reveils_fin=$(reveils "$pid")
    local hz; hz=$(getconf CLK_TCK)
    local tls=non
    grep -qE 'libssl|opensslbackend' "/proc/$pid/maps" && tls=oui
    local trousseau=non
    grep -q 'libsecret' "/proc/$pid/maps" && trousseau=oui
    awk -v nom="$nom" -v rss="$(rss "$pid")" -v t="$((fin - debut))" -v hz="$hz" -v d="$duree" -v tls="$tls" \
        -v trousseau="$trousseau" -v r="$((reveils_fin - reveils_debut))" \
        'BEGIN { printf "%-32s RSS %6d kB   CPU au repos %6.2f ms/min   réveils %6.2f/min   TLS chargé : %s   trousseau chargé : %s\n",
                 nom, rss, t * 1000 / hz * 60 / d, r * 60 / d, tls, trousseau }'
    kill "$pid"; wait "$pid" 2>/dev/null || true
}

mesurer "fenetre Qt nue" "$construction/bench/bench_fenetre_nue"
mesurer "icône Qt nue" "$construction/bench/bench_fenetre_nue" icone
mesurer "vigipost" "$travail/programme/vigipost"
printf '[Essai]\r\nserveur=127.0.0.1\r\nutilisateur=essai\r\npasse=essai\r\nurl=\r\nverification=OUI\r\nport=1\r\n' \
    > "$travail/programme/config.ini"
mesurer "vigipost, un compte en clair" "$travail/programme/vigipost"

if command -v dbus-daemon > /dev/null && /usr/bin/python3 -c 'import dbusmock' 2> /dev/null; then
    mkdir "$travail/bus"
    # The daemon's session configuration serves: anything may own a name on a bus of one's own.
    dbus-daemon --session --address="unix:dir=$travail/bus" --nofork --print-address=3 3> "$travail/bus/adresse" 2> /dev/null &
    for _ in $(seq 50); do [[ -s "$travail/bus/adresse" ]] && break; sleep 0.1; done
    DBUS_SYSTEM_BUS_ADDRESS="$(head -n 1 "$travail/bus/adresse")"
    export DBUS_SYSTEM_BUS_ADDRESS
    /usr/bin/python3 -m dbusmock --template logind > /dev/null 2>&1 &
    /usr/bin/python3 -m dbusmock --template networkmanager > /dev/null 2>&1 &
    for service in org.freedesktop.login1 org.freedesktop.NetworkManager; do
        for _ in $(seq 100); do
            dbus-send --system --print-reply --dest=org.freedesktop.DBus / org.freedesktop.DBus.NameHasOwner \
                string:"$service" 2> /dev/null | grep -q 'boolean true' && break
            sleep 0.1
        done
    done
    mesurer "vigipost, compte, veille suivie" "$travail/programme/vigipost"
fi
