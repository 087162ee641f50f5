#!/usr/bin/env bash
# A private network for the tests that need names, records and certificates of their own: the
# command runs in a network and mount namespace of its own, where nothing leaves the machine.
#
#   espace.sh <zone> <commande> [<argument>...]
#       runs the command with the loopback interface up and nothing else; a dnsmasq answering
#       on 127.0.0.1:53 from <zone> (a dnsmasq configuration file holding the test records:
#       host-record, srv-host, mx-host, local, server...); /etc/resolv.conf naming it alone;
#       /etc/hosts knowing localhost only; and the system's authorities (/etc/ssl/certs, its
#       bundle and its hashed names alike) trusting a fresh test authority as well. Exits with
#       the command's status.
#
# The command sees VIGIPOST_ESPACE_RESEAU, a temporary folder removed afterwards. The test
# authority is $VIGIPOST_ESPACE_RESEAU/tls/autorite.pem (and .key): tests/tls/certificats.sh
# run on that folder with a name and its subjectAltName makes certificates that it signs.
#
# Needs root (a namespace of one's own), unshare, ip, dnsmasq and openssl: exit status 77 when
# any is missing (callers skip), 1 when the namespace cannot be made ready (dnsmasq's log is
# then printed).
set -euo pipefail

usage() {
    echo "usage : $0 <zone> <commande> [<argument>...]" >&2
    exit 1
}

ici="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

# The path of a program, looked for in /usr/sbin as well: an ordinary user's PATH lacks it.
chemin() {
    command -v "$1" || { [[ -x "/usr/sbin/$1" ]] && echo "/usr/sbin/$1"; } || true
}
dnsmasq_bin="$(chemin dnsmasq)"
ip_bin="$(chemin ip)"

sauter() {
    echo "$1" >&2
    exit 77
}

echouer() {
    echo "$1" >&2
    exit 1
}

# Trusts the test authority the two ways TLS libraries look: the bundle, and the folder of
# certificates named by their subject's hash.
autorites() {
    local dossier="$1" empreinte
    cp -a /etc/ssl/certs "$dossier/certs"
    cp "$dossier/tls/autorite.pem" "$dossier/certs/vigipost-autorite-test.pem"
    empreinte="$(openssl x509 -hash -noout -in "$dossier/tls/autorite.pem")"
    ln -s vigipost-autorite-test.pem "$dossier/certs/$empreinte.0"
    if [[ -e /etc/ssl/certs/ca-certificates.crt ]]; then
        rm -f "$dossier/certs/ca-certificates.crt"
        cat /etc/ssl/certs/ca-certificates.crt "$dossier/tls/autorite.pem" > "$dossier/certs/ca-certificates.crt"
    fi
    mount --bind "$dossier/certs" /etc/ssl/certs
}

# The namespace's own dnsmasq and folder; the mounts go with the namespace.
dossier=""
dnsmasq=""
nettoyer() {
    if [[ -n "$dnsmasq" ]]; then
        kill -TERM "$dnsmasq" 2>/dev/null || true
        wait "$dnsmasq" 2>/dev/null || true
    fi
    [[ -z "$dossier" ]] || rm -rf "$dossier"
}

# In the new namespaces, as root. Never in the system's own: the mounts below would hide its files.
interieur() {
    local zone="$1" ici_reseau ici_montage
    shift
    ici_reseau="$(readlink /proc/self/ns/net)"
    ici_montage="$(readlink /proc/self/ns/mnt)"
    if [[ -z "${VIGIPOST_ESPACE_DEHORS:-}" || -z "$ici_reseau" || -z "$ici_montage" \
          || "$VIGIPOST_ESPACE_DEHORS" == *"$ici_reseau"* || "$VIGIPOST_ESPACE_DEHORS" == *"$ici_montage"* ]]; then
        echouer "$0 interieur : seulement dans les espaces de noms que ce script crée."
    fi
    unset VIGIPOST_ESPACE_DEHORS
    local statut=0 essai
    dossier="$(mktemp -d)"
    trap nettoyer EXIT
    chmod 755 "$dossier"
    export VIGIPOST_ESPACE_RESEAU="$dossier"
    "$ip_bin" link set lo up
    "$ici/../tls/certificats.sh" "$dossier/tls" > /dev/null || exit 1
    autorites "$dossier"

    # Every server is on loopback: an answer that has not come within a second will not come.
    printf "nameserver 127.0.0.1\noptions timeout:1 attempts:1\n" > "$dossier/resolv.conf"
    printf '127.0.0.1 localhost\n::1 localhost\n' > "$dossier/hosts"
    mount --bind "$dossier/resolv.conf" /etc/resolv.conf
    mount --bind "$dossier/hosts" /etc/hosts

    "$dnsmasq_bin" --keep-in-foreground --conf-file="$zone" --no-resolv --no-hosts --no-poll \
        --listen-address=127.0.0.1 --bind-interfaces --port=53 --user=root --group=root \
        --pid-file="$dossier/dnsmasq.pid" --log-queries --log-facility="$dossier/dnsmasq.log" &
    dnsmasq=$!
    for ((essai = 0; essai < 50; essai++)); do
        ss -Hlun 'sport = 53' | grep -q 127.0.0.1 && break
        kill -0 "$dnsmasq" 2>/dev/null || essai=50
        sleep 0.1
    done
    if ((essai >= 50)); then
        echo "dnsmasq n'a pas démarré :" >&2
        tail -n 20 "$dossier/dnsmasq.log" >&2 2>/dev/null || true
        exit 1
    fi

    "$@" || statut=$?
    exit "$statut"
}

case "${1:-}" in
    "") usage ;;
    # unshare runs this script again, inside the new namespaces.
    interieur) shift; [[ $# -ge 2 ]] || usage; interieur "$@" ;;
    *)
        [[ $# -ge 2 ]] || usage
        [[ "$(id -u)" -eq 0 ]] || sauter "Il faut être root pour créer un réseau privé."
        command -v unshare > /dev/null || sauter "unshare n'est pas installé (paquet util-linux)."
        [[ -n "$ip_bin" ]] || sauter "ip n'est pas installé (paquet iproute2)."
        [[ -n "$dnsmasq_bin" ]] || sauter "dnsmasq n'est pas installé (paquet dnsmasq-base)."
        command -v openssl > /dev/null || sauter "openssl n'est pas installé (paquet openssl)."
        [[ -r "$1" ]] || echouer "Zone illisible : $1"
        zone="$(cd "$(dirname "$1")" && pwd)/$(basename "$1")"
        shift
        unshare --net --mount true 2>/dev/null || sauter "Les espaces de noms réseau sont refusés ici."
        # The namespaces that the inner part must not be in.
        VIGIPOST_ESPACE_DEHORS="$(readlink /proc/self/ns/net) $(readlink /proc/self/ns/mnt)"
        [[ "$VIGIPOST_ESPACE_DEHORS" == "net:"*" mnt:"* ]] || echouer "Espaces de noms illisibles dans /proc."
        export VIGIPOST_ESPACE_DEHORS
        exec unshare --net --mount --propagation private -- "$ici/espace.sh" interieur "$zone" "$@"
        ;;
esac
