#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Tests start their
# own throw-away PostgreSQL clusters.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$ROOT/scripts/deps.sh"
"$ROOT/scripts/build.sh"
cd "${RIMO_BUILD_DIR:-$ROOT/build}"
ctest --output-on-failure -j "$(nproc)"
