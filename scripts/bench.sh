#!/usr/bin/env bash
# Builds, fills a benchmark database on the local cluster with a big clinic's
# ten years (once; about a minute), and runs the benchmarks. Each prints its
# figures against the straightforward statements (one query per day, text
# comparison of every stored date) as baseline.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="${RIMO_BUILD_DIR:-$ROOT/build}"
"$ROOT/scripts/deps.sh"
"$ROOT/scripts/build.sh"
"$ROOT/scripts/local-db.sh" >/dev/null
host="$(awk -F= '/^\[rimo-local\]/{s=1;next} /^\[/{s=0} s&&$1=="host"{print $2}' "${PGSERVICEFILE:-$HOME/.pg_service.conf}")"
conninfo="host=$host user=postgres dbname=rimo_bench"
if ! psql "host=$host user=postgres dbname=postgres" -tAc "SELECT 1 FROM pg_database WHERE datname='rimo_bench'" | grep -q 1; then
  psql "host=$host user=postgres dbname=postgres" -qc "CREATE DATABASE rimo_bench"
fi
if [[ "$(psql "$conninfo" -tAc "SELECT count(*) FROM \"RIMO\".\"D_VAKZINHSC\"" 2>/dev/null || echo 0)" -lt 60000 ]]; then
  echo "ベンチマーク用データを作成します（5万人・6万スケジュール）..."
  psql "host=$host user=postgres dbname=postgres" -qc "DROP DATABASE rimo_bench" -c "CREATE DATABASE rimo_bench"
  "$BUILD/bench/rimo_dataset" "$conninfo"
fi
# A data set of an earlier build gets this build's upgrade steps.
"$BUILD/rimo" --dsn "$conninfo" setup --masters seed --no-close-days >/dev/null
"$BUILD/bench/lists_bench" "$conninfo" --benchmark_min_time=0.5 "$@"
"$BUILD/bench/schedule_bench"
