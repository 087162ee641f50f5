#!/usr/bin/env bash
# Builds everything, runs the whole test suite, compiles the Windows sources (syntax only), then
# the Debian package's test (a build of its own, without the tests that just ran), then each fuzz
# target for a bounded time.
set -euo pipefail
racine="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$racine/scripts/preparer.sh"
cd "$racine/build"
ctest --output-on-failure --timeout 600 "$@"
# Every source meant for Windows still compiles for it (syntax only: Debian has no Qt for MinGW).
python3 "$racine/scripts/compilation_windows.py" "$racine/build"
# It prints why when it skips (77), which fails nothing.
"$racine/tests/installation/paquet_debian.sh" "$racine" || [[ $? -eq 77 ]]
"$racine/scripts/fuzz.sh"
