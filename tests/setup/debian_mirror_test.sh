#!/usr/bin/env bash
# The set-up takes its Debian archive only from the machine's apt sources, in
# either format, and stops with a message when there is none.
# Usage: debian_mirror_test.sh <path to scripts/debian-mirror.sh>
set -euo pipefail

lookup="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
codename="$(. /etc/os-release && echo "$VERSION_CODENAME")"
failures=0

# Runs the lookup against the given sources.list text and .sources text.
mirror_for() {
  rm -rf "$work/parts" && mkdir -p "$work/parts"
  printf '%s' "$1" > "$work/sources.list"
  [[ -z "$2" ]] || printf '%s' "$2" > "$work/parts/machine.sources"
  printf 'Dir::Etc::SourceList "%s";\nDir::Etc::SourceParts "%s";\n' "$work/sources.list" "$work/parts" > "$work/apt.conf"
  APT_CONFIG="$work/apt.conf" bash "$lookup" 2> "$work/stderr"
}

expect() {
  if [[ "$2" != "$3" ]]; then
    echo "FAIL $1: expected '$3', got '$2'"
    failures=$((failures + 1))
  fi
}

deb822="Types: deb
URIs: http://security.mirror.test/debian-security
Suites: $codename-security
Components: main

Types: deb deb-src
URIs: http://deb822.mirror.test/debian/
Suites: $codename $codename-updates
Components: main
"
expect "deb822 sources" "$(mirror_for "" "$deb822")" "http://deb822.mirror.test/debian"

classic="deb http://security.mirror.test/debian-security $codename-security main
deb [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] http://classic.mirror.test/debian $codename main
"
expect "classic sources.list" "$(mirror_for "$classic" "")" "http://classic.mirror.test/debian"

if mirror_for "" "" > /dev/null; then
  expect "no sources" "succeeded" "a failure"
fi
expect "message without sources" "$(grep -c 'No Debian archive' "$work/stderr")" "1"

exit $((failures > 0))
