# What both install scripts share: how they skip, fail and announce a step.

ignorer() {
    echo "IGNORÉ : $*"
    exit 77
}
echec() {
    echo "ÉCHEC : $*"
    [[ -s "${journal:-}" ]] && { echo "Sortie du programme :"; cat "$journal"; }
    exit 1
}
etape() {
    echo "-- $*"
}
# exiger <outil...>: skips when one is missing.
exiger() {
    local outil
    for outil in "$@"; do
        command -v "$outil" > /dev/null || ignorer "$outil n'est pas installé (scripts/preparer.sh l'installe)."
    done
}
