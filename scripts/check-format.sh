#!/usr/bin/env bash
# Fails when a C++ file differs from what .clang-format makes of it, and
# names the files. Run `scripts/check-format.sh --fix` to rewrite them.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
cd "$ROOT"
mapfile -t files < <(git ls-files '*.cpp' '*.h')
if [[ "${1:-}" == "--fix" ]]; then
  clang-format -i "${files[@]}"
  exit 0
fi
bad=()
for f in "${files[@]}"; do
  if ! clang-format --dry-run --Werror "$f" >/dev/null 2>&1; then bad+=("$f"); fi
done
if ((${#bad[@]})); then
  echo "書式が .clang-format と異なるファイルがあります (scripts/check-format.sh --fix で直せます):"
  printf '  %s\n' "${bad[@]}"
  exit 1
fi
echo "書式の確認: ${#files[@]} ファイル、差異なし"
