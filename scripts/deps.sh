#!/usr/bin/env bash
# Installs the Debian packages the project needs, only when one is missing.
set -euo pipefail

PACKAGES=(
  cmake ninja-build g++ pkg-config git ccache clang-format
  qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev
  postgresql postgresql-client libpqxx-dev libpq-dev
  libicu-dev libcli11-dev nlohmann-json3-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  fonts-ipaexfont-mincho fonts-ipaexfont-gothic fonts-noto-cjk
  xvfb x11-apps poppler-utils
  nodejs npm
)

missing=()
for p in "${PACKAGES[@]}"; do
  # A Node.js build that brings its own npm (and conflicts with Debian's) will do.
  if [[ $p == npm ]] && command -v npm >/dev/null; then continue; fi
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if ((${#missing[@]})); then
  echo "必要なパッケージを導入します: ${missing[*]}"
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -q
  $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -q "${missing[@]}"
fi
