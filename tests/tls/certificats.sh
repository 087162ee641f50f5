#!/usr/bin/env bash
# Certificates for the secure-connection tests, made fresh each time, never kept in the sources.
#
#   certificats.sh <dossier> [<nom> <noms>]...
#       writes in <dossier> (created if needed), each as .pem and .key:
#
#   autorite     a test certificate authority, kept when the folder holds one already
#   local        localhost and 127.0.0.1, signed by autorite
#   autre-nom    autre.exemple.invalid only, signed by autorite: the wrong name for 127.0.0.1
#   auto-signe   localhost and 127.0.0.1, signed by itself
#   <nom>        for each pair given, a server certificate for <noms> (a subjectAltName value,
#                "DNS:imap.exemple.test,DNS:pop.exemple.test"), signed by autorite
#
# Keys are EC P-256 (RSA keys take long to make) and readable by their owner only. Exit status: 0
# on success, 1 on any failure, told in French.
set -euo pipefail

echouer() {
    echo "$1" >&2
    exit 1
}

[[ $# -ge 1 && $(($# % 2)) -eq 1 ]] || echouer "usage : $0 <dossier> [<nom> <noms>]..."
command -v openssl > /dev/null || echouer "openssl n'est pas installé (paquet openssl)."
dossier="$1"
shift
mkdir -p "$dossier" || echouer "Impossible de créer le dossier $dossier."
cd "$dossier"

# The system's openssl.cnf would add its own extensions (a leaf marked as an authority): only
# what is asked for below goes in.
configuration="$(mktemp)"
trap 'rm -f "$configuration"' EXIT
printf '[req]\ndistinguished_name = nom\nprompt = no\n[nom]\n' > "$configuration"

umask 077

# certificat <nom> <sujet> <signataire or ""> <extension>...
certificat() {
    local nom="$1" sujet="$2" signataire="$3" extension sortie
    shift 3
    local arguments=(req -x509 -config "$configuration" -newkey ec -pkeyopt ec_paramgen_curve:P-256
        -noenc -keyout "$nom.key" -out "$nom.pem" -days 30 -subj "$sujet")
    [[ -z "$signataire" ]] || arguments+=(-CA "$signataire.pem" -CAkey "$signataire.key")
    for extension in "$@"; do
        arguments+=(-addext "$extension")
    done
    sortie="$(openssl "${arguments[@]}" 2>&1)" \
        || echouer "Le certificat $nom n'a pas pu être créé dans $dossier : $sortie"
    chmod 644 "$nom.pem"
}

# serveur <nom> <host name> <subjectAltName> <signataire or "">
serveur() {
    local nom="$1" hote="$2" noms="$3" signataire="$4"
    local extensions=("basicConstraints=critical,CA:FALSE" "keyUsage=critical,digitalSignature"
        "extendedKeyUsage=serverAuth" "subjectAltName=$noms" "subjectKeyIdentifier=hash")
    [[ -z "$signataire" ]] || extensions+=("authorityKeyIdentifier=keyid")
    certificat "$nom" "/CN=$hote" "$signataire" "${extensions[@]}"
}

if [[ ! -s autorite.pem || ! -s autorite.key ]]; then
    certificat autorite "/CN=Autorite de test Vigipost" "" "basicConstraints=critical,CA:TRUE" \
        "keyUsage=critical,keyCertSign,cRLSign" "subjectKeyIdentifier=hash"
fi
serveur local localhost "DNS:localhost,IP:127.0.0.1" autorite
serveur autre-nom autre.exemple.invalid "DNS:autre.exemple.invalid" autorite
serveur auto-signe localhost "DNS:localhost,IP:127.0.0.1" ""
while (($#)); do
    [[ "$1" =~ ^[A-Za-z0-9_-]+$ ]] || echouer "Nom de certificat refusé : $1"
    premier="${2%%,*}"
    serveur "$1" "${premier#DNS:}" "$2" autorite
    shift 2
done
