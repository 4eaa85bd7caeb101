#!/usr/bin/env bash
# Fails when a C++ file under source/, tests/, bench/ or tools/ differs from
# what .clang-format makes of it, and names the files. Uses Debian 12's
# clang-format 14, installed when missing: other versions format differently.
#   scripts/check-format.sh          check
#   scripts/check-format.sh --apply  rewrite the files instead
set -euo pipefail
cd "$(dirname "$0")/.."

formatter=clang-format-14
if ! command -v "$formatter" >/dev/null; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends clang-format-14 >/dev/null
fi

mapfile -t files < <(git ls-files 'source/*' 'tests/*' 'bench/*' 'tools/*' | grep -E '\.(h|cpp|inc)$')
if [[ "${1:-}" == "--apply" ]]; then
  "$formatter" -i "${files[@]}"
  exit 0
fi

differing=()
for file in "${files[@]}"; do
  "$formatter" --dry-run --Werror "$file" >/dev/null 2>&1 || differing+=("$file")
done
if ((${#differing[@]})); then
  echo "These files differ from .clang-format (scripts/check-format.sh --apply rewrites them):"
  printf '  %s\n' "${differing[@]}"
  exit 1
fi
echo "All ${#files[@]} C++ files match .clang-format"
