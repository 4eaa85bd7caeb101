#!/usr/bin/env bash
# Prints the Debian archive this machine's apt configuration points at: the
# entry for the machine's own release, read by apt itself, so deb822
# ".sources" files and the classic "sources.list" format count alike.
# Fails with a message when apt knows no such archive.
set -euo pipefail

codename="$(. /etc/os-release && echo "${VERSION_CODENAME:-}")"

# One "suite address" line per index apt would fetch; the security and
# updates suites ("bookworm-security") are other archives.
targets="$(apt-get indextargets --no-release-info --format '$(RELEASE) $(REPO_URI)' 2>/dev/null || true)"
mirror="$(awk -v release="$codename" '$1 == release { print $2; exit }' <<<"$targets")"
mirror="${mirror:-$(awk '$1 !~ /-/ { print $2; exit }' <<<"$targets")}"

if [[ -z "$mirror" ]]; then
  echo "No Debian archive found in this machine's apt sources (/etc/apt/sources.list," >&2
  echo "/etc/apt/sources.list.d/*.sources or *.list). Add one, then run this again." >&2
  exit 1
fi
echo "${mirror%/}"
