#!/usr/bin/env bash
# A private Dovecot POP3 and IMAP server for the tests and benchmarks, never the system's own.
#
#   serveur.sh start <dossier> <port> [<port-tls> [<port-imap> <port-imaps>]]
#       builds a configuration, users and mailboxes in <dossier> (created if needed) and starts
#       Dovecot on 127.0.0.1:<port>. With <port-tls>, Dovecot also offers STLS on <port> and
#       speaks TLS from the first byte on 127.0.0.1:<port-tls>, with the certificates that
#       tests/tls/certificats.sh makes in <dossier>/tls: the server's is local.pem (localhost and
#       127.0.0.1), signed by the test authority <dossier>/tls/autorite.pem, unless
#       VIGIPOST_DOVECOT_CERTIFICAT and VIGIPOST_DOVECOT_CLE name another certificate and its key
#       (for names of a private network: tests/reseau/espace.sh). Clear logins stay
#       allowed on <port>. With <port-imap> and <port-imaps>, Dovecot speaks IMAP too, in clear
#       with STARTTLS on the first and TLS from the first byte on the second.
#   serveur.sh stop <dossier>
#       stops the instance started in <dossier>, by its process id
#   serveur.sh restart <dossier>
#       stops that instance and starts it again on the same ports, mailboxes untouched: what a
#       server restarted under its clients does
#
# Users (passwd-file, plain-text login allowed on loopback, no delay after a failed login other
# than Dovecot's own: it answers failures on its next half-second round):
#
#   user          password              messages waiting   of which unread
#   vide          passe-vide            0                  0
#   un            passe-un              1                  1
#   trois         passe-trois           3                  2
#   beaucoup      passe-beaucoup        123                100
#   jo é          mot de "passe" \é     2                  1
#
# The last one needs quoting in IMAP: a blank and a letter outside ASCII in the user name, and
# a double quote and a backslash as well in the password (UTF-8). Dovecot's user file cannot
# hold a double quote or a backslash in a user name.
#
# Sign-in by authorization (OAuth2), for the same users, when the environment gives
# DOVECOT_OAUTH2_INTROSPECTION, the address of a token introspection endpoint (RFC 7662, form
# "token=...", answer {"active": true, "username": "<user>"}): Dovecot then accepts the SASL
# mechanisms of DOVECOT_OAUTH2_MECANISMES ("oauthbearer xoauth2" by default) with the tokens that
# endpoint says are active for that user, and still the passwords above with PLAIN and LOGIN.
# DOVECOT_IMAP_SANS_SASL_IR=1 leaves SASL-IR out of the IMAP capabilities (initial responses are
# still understood).
#
# Exit status: 0 on success, 77 when Dovecot is not installed (callers skip), 1 on any failure
# (the end of Dovecot's log is then printed). Works as root (port 110 included) and as an
# ordinary user (ports above 1023).
set -euo pipefail

usage() {
    echo "usage : $0 start <dossier> <port> [<port-tls> [<port-imap> <port-imaps>]] | stop <dossier> | restart <dossier>" >&2
    exit 1
}

ici="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
dovecot_bin="$(command -v dovecot || true)"
[[ -z "$dovecot_bin" && -x /usr/sbin/dovecot ]] && dovecot_bin=/usr/sbin/dovecot

# creer_boite <maildir> <messages> <read>: the first <read> messages are already seen.
creer_boite() {
    local maildir="$1" nombre="$2" lus="$3" i fichier
    mkdir -p "$maildir/cur" "$maildir/new" "$maildir/tmp"
    for ((i = 1; i <= nombre; i++)); do
        fichier="$maildir/new/1700000000.M${i}P1.vigipost"
        ((i <= lus)) && fichier="$maildir/cur/1700000000.M${i}P1.vigipost:2,S"
        printf 'From: essai@exemple.invalid\nTo: boite@exemple.invalid\nSubject: Message %d\n\nCorps du message %d.\n' \
            "$i" "$i" > "$fichier"
    done
}

demarrer() {
    local dossier="$1" port="$2" port_tls="$3" port_imap="$4" port_imaps="$5"
    [[ "$port" =~ ^[0-9]+$ ]] || usage
    [[ -z "$port_tls" || "$port_tls" =~ ^[0-9]+$ ]] || usage
    [[ -z "$port_imap" || ("$port_imap" =~ ^[0-9]+$ && "$port_imaps" =~ ^[0-9]+$) ]] || usage
    if [[ -z "$dovecot_bin" ]]; then
        echo "Dovecot n'est pas installé (paquets dovecot-core et dovecot-pop3d)." >&2
        exit 77
    fi
    if [[ -n "$port_imap" && ! -e /usr/lib/dovecot/imap ]]; then
        echo "L'IMAP de Dovecot n'est pas installé (paquet dovecot-imapd)." >&2
        exit 77
    fi
    mkdir -p "$dossier"
    dossier="$(cd "$dossier" && pwd)"
    if [[ -f "$dossier/run/master.pid" ]] && kill -0 "$(cat "$dossier/run/master.pid")" 2>/dev/null; then
        echo "Un Dovecot tourne déjà dans $dossier." >&2
        exit 1
    fi
    rm -rf "$dossier/run" "$dossier/etat" "$dossier/boites" "$dossier/tls"
    mkdir -p "$dossier/run" "$dossier/etat" "$dossier/boites"
    # Dovecot's unprivileged processes must be able to reach the user list.
    chmod 755 "$dossier"

    # Dovecot never gives a mailbox to uid 0: as root, the mailboxes belong to Dovecot's own
    # system user; otherwise everything runs as the calling user.
    local utilisateur_interne utilisateur_connexion uid gid
    if [[ "$(id -u)" -eq 0 ]]; then
        utilisateur_interne=dovecot
        utilisateur_connexion=dovenull
    else
        utilisateur_interne="$(id -un)"
        utilisateur_connexion="$(id -un)"
    fi
    uid="$(id -u "$utilisateur_interne")"
    gid="$(id -g "$utilisateur_interne")"

    : > "$dossier/utilisateurs"
    local nom passe nombre lus
    while IFS=: read -r nom passe nombre lus; do
        echo "$nom:{PLAIN}$passe::::::" >> "$dossier/utilisateurs"
        creer_boite "$dossier/boites/$nom/Maildir" "$nombre" "$lus"
    done <<'COMPTES'
vide:passe-vide:0:0
un:passe-un:1:0
trois:passe-trois:3:1
beaucoup:passe-beaucoup:123:23
jo é:mot de "passe" \é:2:1
COMPTES
    chmod 644 "$dossier/utilisateurs"
    chown -R "$uid:$gid" "$dossier/boites"
    if [[ "$(id -u)" -eq 0 ]] && ! runuser -u "$utilisateur_interne" -- test -r "$dossier/utilisateurs"; then
        echo "L'utilisateur $utilisateur_interne ne peut pas lire $dossier : ses dossiers parents doivent lui être ouverts." >&2
        exit 1
    fi

    # Without a TLS port, no TLS at all; pop3s still needs its port taken away explicitly.
    local reglages_tls="ssl = no" ecoute_tls="    port = 0"
    if [[ -n "$port_tls" ]]; then
        "$ici/../tls/certificats.sh" "$dossier/tls" || exit 1
        # No ssl_dh: without Diffie-Hellman parameters Dovecot offers ECDHE key exchanges only,
        # and making parameters would take seconds at each start.
        reglages_tls="ssl = yes
ssl_cert = <${VIGIPOST_DOVECOT_CERTIFICAT:-$dossier/tls/local.pem}
ssl_key = <${VIGIPOST_DOVECOT_CLE:-$dossier/tls/local.key}"
        ecoute_tls="    address = 127.0.0.1
    port = $port_tls"
    fi

    local protocoles=pop3 service_imap=""
    if [[ -n "$port_imap" ]]; then
        protocoles="pop3 imap"
        service_imap="service imap-login {
  chroot =
  inet_listener imap {
    address = 127.0.0.1
    port = $port_imap
  }
  inet_listener imaps {
    address = 127.0.0.1
    port = $port_imaps
  }
}"
    fi

    # Passwords through PLAIN and LOGIN only when tokens are offered beside them.
    local mecanismes=plain reglages_oauth2="" limite_passe=""
    if [[ -n "${DOVECOT_OAUTH2_INTROSPECTION:-}" ]]; then
        mecanismes="plain ${DOVECOT_OAUTH2_MECANISMES:-oauthbearer xoauth2}"
        cat > "$dossier/oauth2.conf" <<OAUTH2
introspection_mode = post
introspection_url = $DOVECOT_OAUTH2_INTROSPECTION
force_introspection = yes
username_attribute = username
active_attribute = active
active_value = true
OAUTH2
        limite_passe="  mechanisms = plain"
        reglages_oauth2="passdb {
  driver = oauth2
  mechanisms = ${DOVECOT_OAUTH2_MECANISMES:-oauthbearer xoauth2}
  args = $dossier/oauth2.conf
}"
    fi
    local capacites_imap=""
    [[ "${DOVECOT_IMAP_SANS_SASL_IR:-}" == 1 ]] && capacites_imap="imap_capability = IMAP4rev1 LOGIN-REFERRALS ID ENABLE IDLE LITERAL+"

    cat > "$dossier/dovecot.conf" <<CONF
protocols = $protocoles
listen = 127.0.0.1
base_dir = $dossier/run
state_dir = $dossier/etat
instance_name = vigipost-$(basename "$dossier")
log_path = $dossier/dovecot.log
$reglages_tls
disable_plaintext_auth = no
auth_mechanisms = $mecanismes
$capacites_imap
# Any character in a user name: the tests log in with names that need quoting.
auth_username_chars =
auth_failure_delay = 0
default_internal_user = $utilisateur_interne
default_internal_group = $(id -gn "$utilisateur_interne")
default_login_user = $utilisateur_connexion
first_valid_uid = $uid
first_valid_gid = $gid
mail_uid = $uid
mail_gid = $gid
mail_location = maildir:~/Maildir
pop3_uidl_format = %08Xu%08Xv
$reglages_oauth2
passdb {
  driver = passwd-file
  args = scheme=PLAIN $dossier/utilisateurs
$limite_passe
}
userdb {
  driver = static
  args = uid=$uid gid=$gid home=$dossier/boites/%u
}
# No chroot: an ordinary user may not make one.
service pop3-login {
  chroot =
  inet_listener pop3 {
    address = 127.0.0.1
    port = $port
  }
  inet_listener pop3s {
$ecoute_tls
  }
}
$service_imap
# No growing delay after failed logins: the tests fail logins on purpose, from one address.
service anvil {
  chroot =
  unix_listener anvil-auth-penalty {
    mode = 0
  }
}
CONF

    lancer "$dossier" "$port" ${port_tls:+"$port_tls"} ${port_imap:+"$port_imap" "$port_imaps"}
    echo "Dovecot écoute sur 127.0.0.1:$port${port_tls:+ et, en TLS, sur 127.0.0.1:$port_tls}${port_imap:+, en IMAP sur 127.0.0.1:$port_imap et $port_imaps}" \
        "(pid $(cat "$dossier/run/master.pid"))."
}

# lancer <dossier> <port>...: runs Dovecot on the configuration made in <dossier>, and waits
# until it listens on every port.
lancer() {
    local dossier="$1" essai ecoute
    shift
    # Its own log only: a daemon that kept our output open would hang a caller that reads it.
    if ! "$dovecot_bin" -c "$dossier/dovecot.conf" </dev/null >>"$dossier/dovecot.log" 2>&1; then
        echo "Dovecot n'a pas démarré :" >&2
        tail -n 20 "$dossier/dovecot.log" >&2 2>/dev/null || true
        exit 1
    fi
    # Dovecot opens its listeners before it goes to the background; this only makes sure of it.
    for ecoute in "$@"; do
        for ((essai = 0; essai < 50; essai++)); do
            (exec 3<>"/dev/tcp/127.0.0.1/$ecoute") 2>/dev/null && break
            sleep 0.1
        done
        if ((essai == 50)); then
            echo "Dovecot n'écoute pas sur 127.0.0.1:$ecoute." >&2
            arreter "$dossier"
            exit 1
        fi
    done
}

relancer() {
    local dossier="$1"
    [[ -f "$dossier/dovecot.conf" ]] || { echo "Aucun Dovecot n'a été préparé dans $dossier." >&2; exit 1; }
    arreter "$dossier"
    # The ports of the first start, as its configuration names them (0 is a port taken away).
    lancer "$dossier" $(sed -n 's/^ *port = \([1-9][0-9]*\)$/\1/p' "$dossier/dovecot.conf")
}

arreter() {
    local dossier="$1" pid i
    local fichier_pid="$dossier/run/master.pid"
    [[ -f "$fichier_pid" ]] || return 0
    pid="$(cat "$fichier_pid")"
    [[ "$pid" =~ ^[0-9]+$ ]] || { echo "Fichier de pid illisible : $fichier_pid" >&2; exit 1; }
    if kill -TERM "$pid" 2>/dev/null; then
        for ((i = 0; i < 50; i++)); do
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.1
        done
        kill -0 "$pid" 2>/dev/null && kill -KILL "$pid" 2>/dev/null
    fi
    rm -f "$fichier_pid"
}

case "${1:-}" in
    start) [[ $# -eq 3 || $# -eq 4 || $# -eq 6 ]] || usage; demarrer "$2" "$3" "${4:-}" "${5:-}" "${6:-}" ;;
    stop) [[ $# -eq 2 ]] || usage; arreter "$2" ;;
    restart) [[ $# -eq 2 ]] || usage; relancer "$2" ;;
    *) usage ;;
esac
