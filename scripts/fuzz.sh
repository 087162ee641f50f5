#!/usr/bin/env bash
# Builds the fuzz targets with clang into build-fuzz/ and runs each for a bounded time (all of
# them, or those named: fuzz.sh statut_imap dialogue_imap), two at a time, on a scratch copy of
# its seed corpus and of the inputs that once made it fail (fuzz/corpus/<cible>/ and
# fuzz/regressions/<cible>/, never changed). An input that crashes a target, trips a sanitizer or
# breaks one of its properties is kept in build-fuzz/crashes/<cible>/, and the script fails.
# VIGIPOST_FUZZ_SECONDES sets the time of each target (30 by default).
set -euo pipefail
racine="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
construction="$racine/build-fuzz"
secondes="${VIGIPOST_FUZZ_SECONDES:-30}"
cibles=("$@")
((${#cibles[@]})) || cibles=(reponse_pop3 statut_imap dialogue_pop3 dialogue_imap fichier_comptes reglages suivi_nouveaux
                                 lecture_en_tetes)

export CCACHE_BASEDIR="$racine"
lanceur=()
command -v ccache > /dev/null && lanceur=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
werror=OFF
[[ "${CI:-}" == "true" ]] && werror=ON
CXX=clang++ cmake -S "$racine/fuzz" -B "$construction" -G Ninja -DVIGIPOST_WERROR=$werror "${lanceur[@]}" > /dev/null
cmake --build "$construction" --target "${cibles[@]}"

# The targets that write files would spend their time waiting for the disk to sync each one: they
# write in memory when the system offers it.
travail="$(mktemp -d "$( [[ -w /dev/shm ]] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/vigipost-fuzz.XXXXXX")"
trap 'rm -rf "$travail"' EXIT
mkdir -p "$construction/journaux"
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

lancer() {
    local cible="$1" corpus="$travail/corpus-$1" crashes="$construction/crashes/$1"
    mkdir -p "$corpus" "$crashes" "$travail/tmp-$1"
    cp "$racine/fuzz/corpus/$cible"/* "$corpus"/
    [[ -d "$racine/fuzz/regressions/$cible" ]] && cp "$racine/fuzz/regressions/$cible"/* "$corpus"/
    if TMPDIR="$travail/tmp-$cible" "$construction/$cible" "$corpus" -max_total_time="$secondes" -timeout=25 \
        -dict="$racine/fuzz/dictionnaires/$cible.dict" -artifact_prefix="$crashes/" \
        > "$construction/journaux/$cible.log" 2>&1; then
        echo "$cible : aucun défaut en $secondes s ($(awk '/DONE/ { print substr($1, 2) }' "$construction/journaux/$cible.log") essais)"
    else
        grep -E 'Propriété non tenue|ERROR:|runtime error|Test unit written' "$construction/journaux/$cible.log" || true
        echo "$cible : DÉFAUT, entrée gardée dans $crashes/ (journal : $construction/journaux/$cible.log)"
        return 1
    fi
}

echec=0
enCours=0
for cible in "${cibles[@]}"; do
    if ((enCours == 2)); then
        wait -n || echec=1
        enCours=$((enCours - 1))
    fi
    lancer "$cible" &
    enCours=$((enCours + 1))
done
while ((enCours > 0)); do
    wait -n || echec=1
    enCours=$((enCours - 1))
done
exit $echec
