#!/usr/bin/env bash
# Loads the built LV2 bundle in jalv, a host written elsewhere, on a private
# JACK server with the dummy driver; plays audio through it while changing
# parameters and bypass, then expects jalv to close cleanly.
#   lv2_host_test.sh BUNDLE_DIR PLUGIN_URI
set -u

bundle=$(cd "$1" 2>/dev/null && pwd) || { echo "FAILED: no folder $1"; exit 1; }
uri=$2
client="quillow-test"

for tool in jackd jalv jack_wait jack_lsp jack_connect; do
    command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done
[ -f "$bundle/manifest.ttl" ] || { echo "FAILED: no LV2 bundle at $bundle"; exit 1; }

work=$(mktemp -d)
jackd_pid=""
jalv_pid=""

# A process that ignores its TERM for two seconds is killed outright, so
# that a stuck server never holds the test until its time runs out.
stop() {
    kill "$1" 2>/dev/null || return 0
    for _ in $(seq 20); do
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
    kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
}

cleanup() {
    exec 3>&- 2>/dev/null
    [ -n "$jalv_pid" ] && stop "$jalv_pid"
    [ -n "$jackd_pid" ] && stop "$jackd_pid"
    rm -rf "$work"
}
trap cleanup EXIT
# A jalv that has gone must not end the test with SIGPIPE on its command
# pipe: its status and output are reported below.
trap '' PIPE

fail() {
    echo "FAILED: $1"
    echo "--- jalv output"; cat "$work/jalv.log" 2>/dev/null
    echo "--- jackd output"; cat "$work/jackd.log" 2>/dev/null
    exit 1
}

export JACK_DEFAULT_SERVER="quillow-lv2-test-$$-$RANDOM"
export JACK_NO_AUDIO_RESERVATION=1
jackd --no-realtime -d dummy -r 48000 -p 512 >"$work/jackd.log" 2>&1 &
jackd_pid=$!
timeout 10 jack_wait -w >/dev/null 2>&1 || fail "the JACK server did not start"

# jalv reads commands from stdin and quits when it closes: hold it open on fd 3.
mkfifo "$work/commands"
LV2_PATH="$(dirname "$bundle")" timeout -k 5 60 jalv -x -n "$client" "$uri" <"$work/commands" >"$work/jalv.log" 2>&1 &
jalv_pid=$!
exec 3>"$work/commands"

for _ in $(seq 100); do
    timeout 10 jack_lsp 2>/dev/null | grep -qx "$client:audio_out_2" && break
    kill -0 "$jalv_pid" 2>/dev/null || break
    sleep 0.1
done
for port in audio_in_1 audio_in_2 audio_out_1 audio_out_2; do
    timeout 10 jack_lsp 2>/dev/null | grep -qx "$client:$port" || fail "jalv did not bring up $client:$port"
done

timeout 10 jack_connect system:capture_1 "$client:audio_in_1" || fail "could not connect the input"
timeout 10 jack_connect system:capture_2 "$client:audio_in_2" || fail "could not connect the input"
timeout 10 jack_connect "$client:audio_out_1" system:playback_1 || fail "could not connect the output"
timeout 10 jack_connect "$client:audio_out_2" system:playback_2 || fail "could not connect the output"

# About a second of processing in every path: modes, bypass and back.
for command in "quillow_wide = 1" "quillow_monoSafe = 0" "quillow_wideMode = 0" "quillow_wideMode = 4" \
               "enabled = 0" "enabled = 1" "quillow_wideMode = 2" "controls"; do
    echo "$command" >&3 2>/dev/null
    sleep 0.15
done
exec 3>&-

wait "$jalv_pid"
status=$?
jalv_pid=""

[ "$status" -ne 124 ] && [ "$status" -ne 137 ] || fail "jalv did not finish within 60 s"
[ "$status" -eq 0 ] || fail "jalv ended with status $status"
grep -q "Plugin: *$uri" "$work/jalv.log" || fail "jalv did not report the plug-in"
grep -q "quillow_wideMode" "$work/jalv.log" || fail "jalv did not list the plug-in's parameters"
echo "PASSED: $uri loaded and ran in jalv"
