#!/usr/bin/env bash
# Times this checkout's benchmarks against an earlier commit's, in one run on
# one machine: the two binaries take turns for a number of rounds, so drifts
# of the machine hit both alike. Prints, per benchmark, the CPU time of each
# build (minimum and median over the rounds) and new/base.
#   scripts/bench-compare.sh BUILD_DIR BASE [ROUNDS] [FILTER]
# BUILD_DIR holds this checkout's built quillow_bench; BASE is built from its
# own sources in BUILD_DIR/compare-BASE.
set -euo pipefail

build_dir="$(cd "$1" && pwd)"
base="$(git rev-parse --short "$2")"
rounds="${3:-5}"
filter="${4:-.}"

# The base is configured like this build (same framework folder, Release).
base_dir="$build_dir/compare-$base"
if [[ ! -x "$base_dir/build/bench/quillow_bench" ]]; then
    rm -rf "$base_dir"
    mkdir -p "$base_dir"
    git archive "$base" | tar -x -C "$base_dir"
    juce_dir="$(sed -n 's/^QUILLOW_JUCE_DIR:PATH=//p' "$build_dir/CMakeCache.txt")"
    cmake -S "$base_dir" -B "$base_dir/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DQUILLOW_JUCE_DIR="$juce_dir" >/dev/null
    cmake --build "$base_dir/build" --parallel "${QUILLOW_JOBS:-$(nproc)}" --target quillow_bench
fi

results="$(mktemp)"
trap 'rm -f "$results"' EXIT
for ((round = 1; round <= rounds; round++)); do
    for build in base new; do
        binary="$build_dir/bench/quillow_bench"
        [[ "$build" == base ]] && binary="$base_dir/build/bench/quillow_bench"
        # JSON, since CSV refuses benchmarks with counters of their own: each
        # run's "name" comes before its "cpu_time" and "time_unit".
        xvfb-run -a "$binary" --benchmark_filter="$filter" --benchmark_format=json --benchmark_min_time=0.3 2>/dev/null \
            | awk -v build="$build" '
                function value(line) { sub(/^[^:]*: */, "", line); sub(/,? *$/, "", line); gsub(/"/, "", line); return line }
                /^ *"name":/ { name = value($0) }
                /^ *"cpu_time":/ { cpu = value($0) }
                /^ *"time_unit":/ { print name, build, cpu, value($0) }' >>"$results"
    done
    echo "round $round of $rounds done" >&2
done

# One line per benchmark: base and new, minimum then median, and new/base of each.
sort -k1,1 -k2,2 -k3,3g "$results" | awk '
    function flush() {
        if (count == 0) return
        minimum[key] = values[1]
        median[key] = count % 2 ? values[(count + 1) / 2] : (values[count / 2] + values[count / 2 + 1]) / 2
        count = 0
    }
    { if ($1 " " $2 != key) { flush(); key = $1 " " $2; unit[$1] = $4; if (!($1 in seen)) { seen[$1] = 1; names[++n] = $1 } }
      values[++count] = $3 }
    END {
        flush()
        printf "%-50s %12s %12s %8s %12s %12s %8s\n", "benchmark (CPU time)", "base min", "new min", "new/base", "base median", "new median", "new/base"
        for (i = 1; i <= n; i++) {
            b = names[i] " base"; w = names[i] " new"
            if (!(b in minimum) || !(w in minimum)) continue
            printf "%-50s %10.1f%-2s %10.1f%-2s %8.2f %10.1f%-2s %10.1f%-2s %8.2f\n", names[i],
                minimum[b], unit[names[i]], minimum[w], unit[names[i]], minimum[w] / minimum[b],
                median[b], unit[names[i]], median[w], unit[names[i]], median[w] / median[b]
        }
    }'
