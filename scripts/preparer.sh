#!/usr/bin/env bash
# Installs what the build and the tests need (Debian 12), configures and builds into build/:
# everything, or only the targets given as arguments (preparer.sh vigipost vigipost_son).
# Safe to run again: it installs only what is missing and rebuilds only what changed.
set -euo pipefail
racine="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

# ca-certificates: the system authorities that the secure connections trust. libsecret-1-0: the
# keychain library opens it at run time, so nothing depends on it. gnome-keyring and dbus-daemon
# (dbus-run-session): the keyring test's private Secret Service. clang and libclang-rt-14-dev:
# the fuzz targets (scripts/fuzz.sh), with libFuzzer and the sanitizers. debhelper, lintian and
# devscripts: the Debian package (scripts/paquet.sh) and its test; groff and man-db: the manual page's.
# dnsmasq-base: the DNS server of the private network that the settings search is tested in.
# python3-dbusmock: fakes of logind and NetworkManager for the sleep and network test.
# g++-mingw-w64-x86-64-posix: the Windows compilation check (scripts/compilation_windows.py).
# libgmime-3.0-dev: the MIME library that decodes the senders and subjects of new messages.
paquets=(cmake ninja-build g++ ccache qt6-base-dev qt6-multimedia-dev qt6-translations-l10n
         qtkeychain-qt6-dev libsecret-1-0 libgmime-3.0-dev
         dovecot-core dovecot-pop3d dovecot-imapd xvfb xauth openbox trayer xdotool x11-utils
         imagemagick pulseaudio pulseaudio-utils procps iproute2 openssl ca-certificates
         desktop-file-utils appstream dpkg-dev debhelper lintian devscripts groff man-db gnome-keyring dbus-daemon clang libclang-rt-14-dev
         dnsmasq-base python3-dbusmock g++-mingw-w64-x86-64-posix)
manquants=()
for paquet in "${paquets[@]}"; do
    [[ "$(dpkg-query -W -f='${Status}' "$paquet" 2>/dev/null)" == *"install ok installed"* ]] \
        || manquants+=("$paquet")
done
if ((${#manquants[@]})); then
    echo "Installation des paquets manquants : ${manquants[*]}"
    sudo_=""
    [[ $(id -u) -eq 0 ]] || sudo_="sudo"
    $sudo_ apt-get update -qq
    # The packaged Dovecot must not start a system-wide server (it would take port 110): the
    # tests start their own. A policy that refuses service starts holds during the install.
    politique=/usr/sbin/policy-rc.d
    politique_posee=""
    if [[ ! -e $politique ]]; then
        printf '#!/bin/sh\nexit 101\n' | $sudo_ tee "$politique" > /dev/null
        $sudo_ chmod 755 "$politique"
        politique_posee=1
    fi
    DEBIAN_FRONTEND=noninteractive $sudo_ apt-get install -y -qq "${manquants[@]}"
    if [[ -n $politique_posee ]]; then
        $sudo_ rm -f "$politique"
    fi
fi

export CCACHE_BASEDIR="$racine"
werror=OFF
[[ "${CI:-}" == "true" ]] && werror=ON
cmake -S "$racine" -B "$racine/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DVIGIPOST_WERROR=$werror > /dev/null
cmake --build "$racine/build" ${1:+--target "$@"}
