#!/usr/bin/env bash
# Builds everything and runs the whole test suite.
set -euo pipefail
racine="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$racine/scripts/preparer.sh"
cd "$racine/build"
ctest --output-on-failure --timeout 600 "$@"
