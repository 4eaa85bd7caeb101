#!/usr/bin/env bash
# What the open editor costs: the CPU time of the window host over some seconds
# in a real window, less its "audio" thread, as a percentage of one core.
#   scripts/measure-editor-cpu.sh WINDOW_HOST [--seconds 20] [--width 960] [--head HD|PIXEL|2D|SCOPE] [--play sound.wav] [--set paramId=plainValue] [--blank]
# WINDOW_HOST is the built quillow_window_host. Without a display it runs itself
# under xvfb-run. The settings kept on the computer start from their defaults.
# --blank measures an empty window of the same size instead: the framework's
# own share, which the editor's figure includes.
set -euo pipefail

if [[ -z "${DISPLAY:-}" ]]; then
    exec xvfb-run -a -s "-screen 0 1920x1200x24" "$0" "$@"
fi

host="$1"
shift
seconds=20
width=960
args=()
while [[ $# -gt 0 ]]; do
    case "$1" in
        --seconds) seconds="$2" ;;
        --width) width="$2" ;;
        --head | --play | --set) args+=("$1" "$2") ;;
        --blank) args+=(--blank 1); shift; continue ;;
        *) echo "unknown option $1" >&2; exit 2 ;;
    esac
    shift 2
done

work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
XDG_CONFIG_HOME="$work/config" "$host" --width "$width" --probe-file "$work/probe" "${args[@]}" >"$work/out" 2>&1 &
pid=$!

for _ in $(seq 100); do
    grep -q '^SCREEN' "$work/out" && break
    sleep 0.1
done
grep -q '^SCREEN' "$work/out" || { echo "the window did not open" >&2; cat "$work/out" >&2; kill "$pid"; exit 1; }

# Clock ticks of the whole process (finished threads included) less the audio
# thread's; utime and stime follow the command name's ")".
ticksOf() {
    local f
    read -r -a f <<<"$(sed 's/.*) //' "$1")"
    echo $((f[11] + f[12]))
}

ticks() {
    local total task
    total="$(ticksOf /proc/"$pid"/stat)"
    for task in /proc/"$pid"/task/*; do
        [[ "$(cat "$task/comm" 2>/dev/null)" == "audio" ]] && total=$((total - $(ticksOf "$task/stat")))
    done
    echo "$total"
}

sleep 3 # the first frames and the 3D renderer's start-up are not the steady state
before="$(ticks)"
sleep "$seconds"
after="$(ticks)"

echo quit >"$work/probe"
wait "$pid" || true

awk -v t="$((after - before))" -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
    'BEGIN { printf "editor CPU: %.2f %% of a core over %d s\n", 100 * t / hz / s, s }'
