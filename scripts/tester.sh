#!/usr/bin/env bash
# Builds everything, runs the whole test suite, then each fuzz target for a bounded time.
set -euo pipefail
racine="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$racine/scripts/preparer.sh"
cd "$racine/build"
ctest --output-on-failure --timeout 600 "$@"
"$racine/scripts/fuzz.sh"
