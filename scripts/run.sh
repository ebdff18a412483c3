#!/usr/bin/env bash
# One command from a fresh Debian 12 machine to the running program: installs
# what is missing, builds, starts the local PostgreSQL cluster, runs the
# database setup, and opens prjRimoplan on $DISPLAY.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${RIMO_BUILD_DIR:-$ROOT/build}"

"$ROOT/scripts/deps.sh"
"$ROOT/scripts/build.sh"
SERVICE="$("$ROOT/scripts/local-db.sh" | tail -n 1)"
"$BUILD/rimo" --dsn "$SERVICE" setup --close-days

# The program asks for the data source on its first start; point it at the
# local service unless the user has chosen one already.
config="${XDG_CONFIG_HOME:-$HOME/.config}/RIMOPLAN"
ini="$config/rimo.ini"
mkdir -p "$config"
current="$(awk -F= 'tolower($0) ~ /^\[rimodb\]/ {s=1; next} /^\[/ {s=0} s && toupper($1) == "SOURCE" {print substr($0, index($0, "=") + 1)}' "$ini" 2>/dev/null || true)"
if [[ -z "$current" ]]; then
  if grep -qi '^\[RIMODB\]' "$ini" 2>/dev/null; then
    awk -v svc="$SERVICE" '
      tolower($0) ~ /^\[rimodb\]/ {print; print "SOURCE=" svc; s=1; next}
      /^\[/ {s=0}
      s && toupper(substr($0, 1, 7)) == "SOURCE=" {next}
      {print}' "$ini" >"$ini.tmp" && mv "$ini.tmp" "$ini"
  else
    { [[ -s "$ini" ]] && echo; echo "[RIMODB]"; echo "SOURCE=$SERVICE"; } >>"$ini"
  fi
fi

if [[ -z "${DISPLAY:-}" && -z "${WAYLAND_DISPLAY:-}" ]]; then
  cat >&2 <<MSG
画面がありません（DISPLAY が設定されていません）。
データベースの準備はできています。画面のある端末（X サーバー）で次を実行してください:
  $BUILD/prjRimoplan
画面のない機械で試すときは、仮想画面を起動してから実行します:
  Xvfb :99 -screen 0 1280x800x24 &
  DISPLAY=:99 $BUILD/prjRimoplan
MSG
  exit 1
fi
cd "$BUILD"
exec ./prjRimoplan
