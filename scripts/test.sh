#!/usr/bin/env bash
# Installs what is missing, checks the formatting, builds, and runs every
# test. Tests start their own throw-away PostgreSQL clusters. The window-free configuration (no
# widget code at all) is built and tested as well, which proves that
# nothing below the screens needs QtWidgets.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${RIMO_BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/deps.sh"
# The FHIR schema check runs under Node.js with the packages of tests/fhir
# (locked in its package-lock.json).
(cd "$ROOT/tests/fhir" && npm ci --no-audit --no-fund)
"$ROOT/scripts/check-format.sh"
"$ROOT/scripts/build.sh"
(cd "$BUILD" && ctest --output-on-failure -j "$(nproc)")

echo "ウィジェットなしの構成をビルドして試験します"
cmake -S "$ROOT" -B "$BUILD-nowidgets" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRIMO_WITH_WIDGETS=OFF >/dev/null
cmake --build "$BUILD-nowidgets" -j "$(nproc)"
(cd "$BUILD-nowidgets" && ctest --output-on-failure -j "$(nproc)")
