#!/usr/bin/env bash
# Starts the local PostgreSQL cluster of this working copy, creates the
# database "rimo" in it, and makes the connection service "rimo-local" point
# at it in the user's ~/.pg_service.conf (added only when missing).
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
SERVICE="${RIMO_SERVICE:-rimo-local}"

# The cluster lives in the project folder. When the tests or the program run
# as root the server runs as the postgres user, who must be able to reach the
# folder; a clone under a private home folder is not reachable, so fall back
# to a folder of its own under /var/tmp.
cluster="$ROOT/.local/pg"
mkdir -p "$ROOT/.local"
if [[ $(id -u) -eq 0 ]] && ! runuser -u postgres -- test -x "$ROOT/.local"; then
  cluster="/var/tmp/rimoplan-pg-$(echo "$ROOT" | md5sum | cut -c1-8)"
fi

conninfo="$("$ROOT/scripts/pg-cluster.sh" start "$cluster")"
if ! psql "$conninfo dbname=postgres" -tAc "SELECT 1 FROM pg_database WHERE datname = 'rimo'" | grep -q 1; then
  psql "$conninfo dbname=postgres" -qc 'CREATE DATABASE rimo' >/dev/null
fi

service_file="${PGSERVICEFILE:-$HOME/.pg_service.conf}"
if ! grep -q "^\[$SERVICE\]" "$service_file" 2>/dev/null; then
  {
    [[ -s "$service_file" ]] && echo
    echo "[$SERVICE]"
    echo "host=$cluster"
    echo "port=${RIMO_PG_PORT:-5432}"
    echo "dbname=rimo"
    echo "user=postgres"
  } >>"$service_file"
  echo "接続サービス [$SERVICE] を $service_file に追加しました。"
fi
echo "$SERVICE"
