#!/usr/bin/env bash
# One entry point for setting up, building, running, testing and installing.
#   ./build.sh run       build and start the standalone app
#   ./build.sh test      build and run every test
#   ./build.sh install   build and install the VST3 and LV2 for this user
#   ./build.sh package   build everything and make the Debian package and the tarball
#   ./build.sh bench     build and run the benchmarks
#   ./build.sh compare   build and time the benchmarks against an earlier commit's
#   ./build.sh sanitize  build the unit tests with ASan and UBSan and run them
#   ./build.sh tsan      build the unit tests with ThreadSanitizer and run them
#   ./build.sh fuzz      build the fuzz targets (Clang, ASan, UBSan) and run each
set -euo pipefail
cd "$(dirname "$0")"

BUILD_DIR="${QUILLOW_BUILD_DIR:-build}"
JOBS="${QUILLOW_JOBS:-$(nproc)}"
# Let clones in other folders share the compiler cache.
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1

# Optional arguments: "fuzz" or "package" for the packages those need, then extra CMake options.
setup() {
    juce_dir="$(bash scripts/setup-deps.sh "${1:-}" | tail -n 1)"
    cmake -S . -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLOW_JUCE_DIR="$juce_dir" "${@:2}" >/dev/null
}

build() { cmake --build "$BUILD_DIR" --parallel "$JOBS" --target "$@"; }

# The sanitized unit tests and the fuzz targets share one Clang build folder,
# so the shared code is compiled with the checks once for both.
checked_setup() {
    BUILD_DIR="${QUILLOW_CHECKED_BUILD_DIR:-build-checked}"
    # RelWithDebInfo: the framework adds -O3 to Release, which makes these
    # builds far slower to compile for no gain in finding faults.
    CC=clang-14 CXX=clang++-14 setup fuzz -DQUILLOW_SANITIZE=ON -DQUILLOW_FUZZ=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG"
}

# ThreadSanitizer cannot share a build with the other two, so it has a folder of its own.
tsan_setup() {
    BUILD_DIR="${QUILLOW_TSAN_BUILD_DIR:-build-tsan}"
    CC=clang-14 CXX=clang++-14 setup fuzz -DQUILLOW_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo \
        -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG" -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O1 -DNDEBUG"
}

# quillow_tests opens windows; the others need no display.
headless_tests=(quillow_dsp_tests quillow_model_tests quillow_pixel_tests quillow_render_tests)
unit_tests=("${headless_tests[@]}" quillow_tests)

artefacts="$BUILD_DIR/source/Quillow_artefacts/Release"

case "${1:-}" in
    run)
        setup
        build Quillow_Standalone
        exec "$artefacts/Standalone/quillow"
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
    package)
        setup package
        build all
        cpack --config "$BUILD_DIR/CPackConfig.cmake"
        ctest --test-dir "$BUILD_DIR" -R '^package_contents$' --output-on-failure
        ;;
    bench)
        setup
        build quillow_bench
        "$BUILD_DIR/bench/quillow_bench" "${@:2}"
        ;;
    compare)
        # ./build.sh compare BASE [rounds] [benchmark filter]
        setup
        build quillow_bench
        bash scripts/bench-compare.sh "$BUILD_DIR" "${@:2}"
        ;;
    sanitize)
        checked_setup
        build "${unit_tests[@]}"
        # Reports stop the run; leaks are reported at exit, less the framework's own.
        export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
            LSAN_OPTIONS="suppressions=$PWD/tests/sanitize/leaks.supp"
        for program in "${headless_tests[@]}"; do "$BUILD_DIR/tests/$program" "${@:2}"; done
        # Mesa unloads its DRI driver before the leak scan, so the blocks the
        # driver still holds would count as leaks: keep it loaded to the end.
        dri_driver="$(find /usr/lib -name swrast_dri.so -print -quit 2>/dev/null || true)"
        xvfb-run -a -s "-screen 0 1920x1200x24" env LD_PRELOAD="$dri_driver" "$BUILD_DIR/tests/quillow_tests" "${@:2}"
        ;;
    tsan)
        tsan_setup
        build "${unit_tests[@]}"
        # The first report stops the run; reports not the product's own are suppressed, with reasons.
        export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$PWD/tests/sanitize/threads.supp"
        for program in "${headless_tests[@]}"; do "$BUILD_DIR/tests/$program" "${@:2}"; done
        xvfb-run -a -s "-screen 0 1920x1200x24" "$BUILD_DIR/tests/quillow_tests" "${@:2}"
        ;;
    fuzz)
        # ./build.sh fuzz [runs per target] [seconds per target at most]
        runs="${2:-1000000}"
        seconds="${3:-1200}"
        checked_setup
        targets=(state text preset feed)
        build "${targets[@]/#/quillow_fuzz_}"
        work="$(mktemp -d)"
        trap 'rm -rf "$work"' EXIT
        mkdir -p "$BUILD_DIR/fuzz-findings"
        for target in "${targets[@]}"; do
            # New inputs go to a scratch corpus; the seeds in tests/fuzz stay as they are.
            mkdir -p "$work/$target"
            dict=()
            [[ -f "tests/fuzz/$target.dict" ]] && dict=(-dict="tests/fuzz/$target.dict")
            echo "== $target"
            ASAN_OPTIONS="detect_leaks=1" UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1" \
                "$BUILD_DIR/tests/fuzz/quillow_fuzz_$target" -runs="$runs" -max_total_time="$seconds" \
                -print_final_stats=1 -artifact_prefix="$BUILD_DIR/fuzz-findings/$target-" "${dict[@]}" \
                "$work/$target" "tests/fuzz/$target"
        done
        ;;
    *)
        sed -n '2,11p' "$0"
        exit 2
        ;;
esac
