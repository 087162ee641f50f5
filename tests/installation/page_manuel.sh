#!/usr/bin/env bash
# The manual page renders without a warning, and its OPTIONS section lists exactly the options
# that `vigipost --aide` names: an option added to one and not the other fails here.
#
#   page_manuel.sh <vigipost.1> <vigipost>
#
# Exit status: 0 passed, 1 failed, 77 skipped (the reason is printed).
set -euo pipefail

ici="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
page="${1:?usage : $0 <vigipost.1> <vigipost>}"
programme="${2:?usage : $0 <vigipost.1> <vigipost>}"

# shellcheck source=commun.sh
source "$ici/commun.sh"
exiger groff

etape "Rendu sans avertissement"
avertissements="$(groff -ww -man -Tutf8 -z "$page" 2>&1)"
[[ -z "$avertissements" ]] || echec "groff avertit : $avertissements"

etape "Options de --aide et du manuel"
aide="$("$programme" --aide)" || echec "vigipost --aide a échoué."
options_aide="$(grep -oE -- '--[a-z]+' <<< "$aide" | LC_ALL=C sort -u)"
# The head of each item (".TP" then ".B \-\-option", or ".BI" when it takes a value) of the OPTIONS section.
options_manuel="$(awk '
    /^\.SH/ { section = ($2 == "OPTIONS") }
    section && entete && /^\.BI? \\-\\-[a-z]+/ { sub(/^\.BI? \\-\\-/, "--"); print $1 }
    { entete = section && /^\.TP/ }' "$page" | LC_ALL=C sort -u)"
[[ -n "$options_manuel" ]] || echec "le manuel n'a pas d'options."
diff -u <(echo "$options_aide") <(echo "$options_manuel") \
    || echec "les options du manuel (+) ne sont pas celles de vigipost --aide (-)."

echo "RÉUSSI"
