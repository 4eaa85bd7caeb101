#!/usr/bin/env bash
# The plug-in window on a real X display, driven by real pointer and key
# events: a drag on WIDE, a click on CHORUS, wheel notches and a Shift drag must
# reach the parameters, a drag whose window is hidden must end its host
# gesture, Ctrl+Z must take a drag back and Tab and Space must reach MONO SAFE.
#   window_pointer_test.sh path/to/quillow_window_host
# Exits 77 (skipped) only when no X server or no xdotool can be had.
set -euo pipefail
host="$1"

command -v xdotool >/dev/null || { echo "xdotool not installed"; exit 77; }
# A display of its own: another test's window must not catch these events.
if [[ -z "${QUILLOW_OWN_DISPLAY:-}" ]]; then
  command -v xvfb-run >/dev/null || { echo "no xvfb-run"; exit 77; }
  QUILLOW_OWN_DISPLAY=1 exec xvfb-run -a -s "-screen 0 1600x1000x24" bash "$0" "$@"
fi
xdotool getmouselocation >/dev/null 2>&1 || { echo "X display $DISPLAY not reachable"; exit 77; }

work="$(mktemp -d)"
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$work"' EXIT
export XDG_CONFIG_HOME="$work/config" HOME="$work"

# 1000 x 625 is no whole multiple of 320 x 200.
"$host" --width 1000 --probe-file "$work/probe" >"$work/out" 2>"$work/err" &
pid=$!

alive() { kill -0 "$pid" 2>/dev/null || { cat "$work/err"; echo "window host ended early"; exit 1; }; }

for _ in $(seq 200); do
  grep -q '^SCREEN ' "$work/out" && break
  alive
  sleep 0.05
done
read -r _ sx sy sw sh < <(grep '^SCREEN ' "$work/out") || { echo "window never showed"; exit 1; }
echo "screen at $sx,$sy size ${sw}x$sh"
[[ $sw -eq 1000 && $sh -eq 625 ]] || { echo "unexpected screen size"; exit 1; }

# Desktop pixel of a logical screen position.
at() { awk -v x="$1" -v y="$2" -v sx="$sx" -v sy="$sy" -v sw="$sw" -v sh="$sh" \
         'BEGIN { printf "%d %d", sx + x * sw / 320 + 0.5, sy + y * sh / 200 + 0.5 }'; }

# Asks the host for its parameter values; prints the one asked for.
probe() {
  echo "${2:-}" >"$work/probe"
  for _ in $(seq 100); do [[ -e "$work/probe" ]] || break; alive; sleep 0.05; done
  [[ ! -e "$work/probe" ]] || { echo "host did not answer"; exit 1; }
  awk -v id="$1" 'BEGIN { FS = "=" } $1 == id { v = $2 } END { print v }' "$work/out"
}

expect_near() { # name actual wanted tolerance
  awk -v a="$2" -v w="$3" -v t="$4" 'BEGIN { d = a - w; exit !(d <= t && -d <= t) }' \
    || { echo "$1: got $2, wanted $3 +- $4"; exit 1; }
  echo "$1: $2"
}

# WIDE's track runs from logical x 87 to 193 at y 156.
track() { awk -v f="$1" 'BEGIN { print 87 + f * 106 }'; }

# A drag from 20 % to 85 % of the track.
xdotool mousemove $(at "$(track 0.2)" 156); sleep 0.2
xdotool mousedown 1; sleep 0.1
for f in 0.3 0.5 0.7 0.85; do xdotool mousemove $(at "$(track $f)" 156); sleep 0.05; done
xdotool mouseup 1; sleep 0.6
expect_near "WIDE after drag" "$(probe wide)" 0.85 0.01

# CHORUS, far enough in time and place not to count as a double-click.
xdotool mousemove $(at 60 149.5); sleep 0.2
xdotool click 1; sleep 0.6
[[ "$(probe wideMode)" == 1 ]] || { echo "CHORUS was not chosen"; exit 1; }
echo "CHORUS chosen"

# Three wheel notches up over WIDE: 1 % each.
before="$(probe wide)"
xdotool mousemove $(at 140 156); sleep 0.2
for _ in 1 2 3; do xdotool click 4; sleep 0.05; done
sleep 0.4
expect_near "WIDE after three notches" "$(probe wide)" "$(awk -v b="$before" 'BEGIN { print b + 0.03 }')" 0.001

# The window hidden in the middle of a drag: the display server sends the
# release elsewhere, and the host's gesture must still end.
xdotool mousemove $(at "$(track 0.3)" 156); sleep 0.6
xdotool mousedown 1; sleep 0.1
xdotool mousemove $(at "$(track 0.4)" 156); sleep 0.1
[[ "$(probe gesturesOpen)" == 1 ]] || { echo "the drag opened no gesture"; exit 1; }
windows=$(xdotool search --pid "$pid")
for w in $windows; do xdotool windowunmap "$w"; done; sleep 0.3
xdotool mousemove 5 5; xdotool mouseup 1; sleep 0.3
for w in $windows; do xdotool windowmap "$w"; done; sleep 0.6
[[ "$(probe gesturesOpen)" == 0 ]] || { echo "a drag hidden with its window left its gesture open"; exit 1; }
echo "a drag hidden with its window ended its gesture"

# The press gives the window the keys: Ctrl+Z puts WIDE back where the press found it.
before="$(probe wide)"
xdotool mousemove $(at "$(track 0.2)" 156); sleep 0.6
xdotool mousedown 1; sleep 0.1
for f in 0.3 0.5; do xdotool mousemove $(at "$(track $f)" 156); sleep 0.05; done
xdotool mouseup 1; sleep 0.3
expect_near "WIDE after another drag" "$(probe wide)" 0.5 0.01
xdotool key ctrl+z; sleep 0.3
expect_near "WIDE after Ctrl+Z" "$(probe wide)" "$before" 0.0001

# Eleven stops from the top bar's first, a mouse press having taken the mark away.
monoSafe="$(probe monoSafe)"
for _ in $(seq 11); do xdotool key Tab; sleep 0.05; done
xdotool key space; sleep 0.3
[[ "$(probe monoSafe)" != "$monoSafe" ]] || { echo "Tab and Space did not switch MONO SAFE"; exit 1; }
echo "Tab and Space switched MONO SAFE"

# Press at the middle (WIDE 0.5), then hold Shift and move 30 pixels: a tenth
# of the way a plain drag would go.
xdotool mousemove $(at "$(track 0.5)" 156); sleep 0.6
xdotool mousedown 1; sleep 0.1
xdotool keydown shift; sleep 0.1
for dx in 10 20 30; do xdotool mousemove $(at "$(awk -v d=$dx 'BEGIN { print 140 + d }')" 156); sleep 0.05; done
xdotool keyup shift; sleep 0.1
xdotool mouseup 1; sleep 0.3
expect_near "WIDE after a Shift drag" "$(probe wide quit)" "$(awk 'BEGIN { print 0.5 + 30 / 106 / 10 }')" 0.004

wait "$pid"
echo "window pointer test passed"
