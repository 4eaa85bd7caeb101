#!/usr/bin/env bash
# One entry point for setting up, building, running, testing and installing.
#   ./build.sh run       build and start the standalone app
#   ./build.sh test      build and run every test
#   ./build.sh install   build and install the VST3 and LV2 for this user
#   ./build.sh bench     build and run the benchmarks
set -euo pipefail
cd "$(dirname "$0")"

BUILD_DIR="${QUILLOW_BUILD_DIR:-build}"
JOBS="${QUILLOW_JOBS:-$(nproc)}"
# Let clones in other folders share the compiler cache.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1

setup() {
    juce_dir="$(bash scripts/setup-deps.sh | tail -n 1)"
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLOW_JUCE_DIR="$juce_dir" >/dev/null
}

build() { cmake --build "$BUILD_DIR" --parallel "$JOBS" --target "$@"; }

artefacts="$BUILD_DIR/source/Quillow_artefacts/Release"

case "${1:-}" in
    run)
        setup
        build Quillow_Standalone
        exec "$artefacts/Standalone/Quillow"
        ;;
    test)
        setup
        build all
        xvfb-run -a -s "-screen 0 1920x1200x24" \
            ctest --test-dir "$BUILD_DIR" --output-on-failure --timeout 600 --parallel 2
        ;;
    install)
        setup
        build Quillow_VST3 Quillow_LV2
        mkdir -p "$HOME/.vst3" "$HOME/.lv2"
        rm -rf "$HOME/.vst3/Quillow.vst3" "$HOME/.lv2/Quillow.lv2"
        cp -r "$artefacts/VST3/Quillow.vst3" "$HOME/.vst3/"
        cp -r "$artefacts/LV2/Quillow.lv2" "$HOME/.lv2/"
        echo "Installed to $HOME/.vst3/Quillow.vst3 and $HOME/.lv2/Quillow.lv2"
        ;;
    bench)
        setup
        build quillow_bench
        "$BUILD_DIR/bench/quillow_bench" "${@:2}"
        ;;
    *)
        sed -n '2,6p' "$0"
        exit 2
        ;;
esac
