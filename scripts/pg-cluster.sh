#!/usr/bin/env bash
# A private PostgreSQL cluster in a folder of its own, reached through a
# socket in that folder only (no TCP port is opened).
#
#   pg-cluster.sh start DIR   creates the cluster when missing and starts it
#   pg-cluster.sh stop DIR    stops it
#   pg-cluster.sh remove DIR  stops it and deletes the folder
#
# The superuser is postgres; local connections are trusted. initdb refuses to
# run as root, so as root the cluster runs as the postgres system user, which
# must be able to reach DIR.
set -euo pipefail

PGBIN="${PGBIN:-/usr/lib/postgresql/15/bin}"
cmd="${1:?start|stop|remove}"
dir="${2:?cluster folder}"
port="${RIMO_PG_PORT:-5432}"

as_owner() {
  if [[ $(id -u) -eq 0 ]]; then runuser -u postgres -- "$@"; else "$@"; fi
}

case "$cmd" in
start)
  mkdir -p "$dir"
  if [[ $(id -u) -eq 0 ]]; then chown postgres:postgres "$dir"; fi
  chmod 700 "$dir"
  if [[ ! -f "$dir/data/PG_VERSION" ]]; then
    as_owner "$PGBIN/initdb" -D "$dir/data" -U postgres -E UTF8 --locale=C.UTF-8 \
      --auth-local=trust --auth-host=scram-sha-256 >"$dir/initdb.log" 2>&1 ||
      { cat "$dir/initdb.log" >&2; exit 1; }
  fi
  if ! as_owner "$PGBIN/pg_ctl" -D "$dir/data" status >/dev/null 2>&1; then
    as_owner "$PGBIN/pg_ctl" -D "$dir/data" -w -t 60 -l "$dir/server.log" \
      -o "-k $dir -p $port -c listen_addresses='' -c fsync=off -c synchronous_commit=off" start >/dev/null ||
      { cat "$dir/server.log" >&2; exit 1; }
  fi
  echo "host=$dir port=$port user=postgres"
  ;;
stop)
  if [[ -f "$dir/data/PG_VERSION" ]]; then
    as_owner "$PGBIN/pg_ctl" -D "$dir/data" -m fast -w stop >/dev/null 2>&1 || true
  fi
  ;;
remove)
  if [[ -f "$dir/data/PG_VERSION" ]]; then
    as_owner "$PGBIN/pg_ctl" -D "$dir/data" -m immediate -w stop >/dev/null 2>&1 || true
  fi
  rm -rf "$dir"
  ;;
*)
  echo "usage: $0 start|stop|remove DIR" >&2
  exit 2
  ;;
esac
