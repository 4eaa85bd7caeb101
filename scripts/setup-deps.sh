#!/usr/bin/env bash
# Installs the Debian 12 packages the build needs (only those missing) and
# puts a pinned JUCE 8 source tree in a cache outside the clone. Mesa's GLX and
# DRI drivers give the 3D mascot a software OpenGL under Xvfb on machines without a GPU.
#   scripts/setup-deps.sh         what building and testing need
#   scripts/setup-deps.sh fuzz    also Clang 14 with its fuzzer runtime
#   scripts/setup-deps.sh package also the checkers of the Debian package and its desktop files
set -euo pipefail

JUCE_VERSION="8.0.6+ds-2"
CACHE_ROOT="${XDG_CACHE_HOME:-$HOME/.cache}/quillow"
JUCE_DIR="$CACHE_ROOT/juce-$JUCE_VERSION"

packages=(build-essential cmake ninja-build pkg-config dpkg-dev ccache
  libasound2-dev libjack-jackd2-dev libcurl4-openssl-dev libfreetype-dev
  libfontconfig1-dev libx11-dev libxcomposite-dev libxcursor-dev libxext-dev
  libxinerama-dev libxrandr-dev libxrender-dev libgl1-mesa-dev libglu1-mesa-dev
  libjpeg-dev libpng-dev zlib1g-dev ladspa-sdk libgtest-dev libgmock-dev
  libbenchmark-dev xvfb xauth xdotool jalv jackd2 lv2-dev
  lilv-utils sordi libgl1-mesa-dri libglx-mesa0)
case "${1:-}" in
  fuzz) packages+=(clang-14 libclang-rt-14-dev llvm-14) ;;
  package) packages+=(lintian desktop-file-utils appstream) ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  export DEBIAN_FRONTEND=noninteractive
  # jackd2 asks about real-time priority; answer it up front.
  echo "jackd2 jackd/tweak_rt_limits boolean false" | debconf-set-selections
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [[ ! -f "$JUCE_DIR/CMakeLists.txt" ]]; then
  # JUCE 8 is only in Debian 13's source archive: fetch it through a private
  # apt configuration so the machine's own sources stay as they are.
  work="$(mktemp -d)"
  trap 'rm -rf "$work"' EXIT
  mirror="$(bash "$(dirname "$0")/debian-mirror.sh")"
  mkdir -p "$work/lists/partial"
  echo "deb-src [signed-by=/usr/share/keyrings/debian-archive-keyring.gpg] $mirror trixie main" > "$work/sources.list"
  aptopts=(-o "Dir::Etc::SourceList=$work/sources.list" -o "Dir::Etc::SourceParts=/dev/null"
           -o "Dir::State::Lists=$work/lists")
  apt-get "${aptopts[@]}" update -qq
  (cd "$work" && apt-get "${aptopts[@]}" source --download-only -qq "juce=$JUCE_VERSION")
  mkdir -p "$CACHE_ROOT"
  rm -rf "$JUCE_DIR.tmp"
  dpkg-source --no-check -x "$work"/juce_*.dsc "$JUCE_DIR.tmp" >/dev/null
  mv "$JUCE_DIR.tmp" "$JUCE_DIR"
fi
echo "$JUCE_DIR"
