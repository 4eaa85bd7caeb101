#!/usr/bin/env bash
# Draws a fixed table of screens with the snapshot command into a folder, one
# PNG a case, so that two builds can be compared byte for byte:
#   scripts/snapshot-table.sh SNAPSHOT_BINARY OUT_DIR
#   cmp -s old/NAME.png new/NAME.png   (or: diff -r old new)
# Runs under an X display (xvfb-run -a) for the 3D heads.
set -euo pipefail
snapshot="$1"
out="$2"
mkdir -p "$out"

scene=(--width 960 --scale 3 --crt LIGHT --set wide=0.7 --set tilt=0.2 --level 0.4 --corr 0.62 --clock 2 --pointer 230,90)
cases=(
    "readme|--palette LAB ${scene[*]}"
    "head-2d|--head 2D ${scene[*]}"
    "head-hd|--head HD ${scene[*]}"
    "head-pixel|--head PIXEL ${scene[*]}"
    "head-scope|--head SCOPE ${scene[*]}"
    "palette-dark|--palette DARK --head 2D ${scene[*]}"
    "palette-phosphor|--palette PHOSPHOR --head 2D ${scene[*]}"
    "palette-amber|--palette AMBER --head 2D ${scene[*]}"
    "crt-strong-x4|--width 1280 --scale 4 --crt STRONG --head 2D --set wideMode=1 --level 0.8 --corr -0.2"
    "crt-off-x1|--width 320 --scale 1 --crt OFF --head 2D --set wideMode=4 --set haasSide=1"
    "settings-page|--settings --head 2D ${scene[*]}"
    "help-bubble|--help 11 --head 2D ${scene[*]}"
    "help-scene|--help 9 --head 2D --palette AMBER ${scene[*]}"
    "focus-bar|--focus 11 --head 2D ${scene[*]}"
    "focus-button|--focus 10 --head 2D --palette PHOSPHOR ${scene[*]}"
    "reaction|--reaction 3 --blink --head 2D ${scene[*]}"
    "spread-doubler|--head 2D --set wideMode=0 --set monoBass=300 --level 0.9 --corr 0.1 --clock 5"
    "phaser-hd|--head HD --set wideMode=2 --set wide=1 --level 0.5 --corr 0.3 --clock 1.5"
)

for entry in "${cases[@]}"; do
    name="${entry%%|*}"
    read -r -a args <<< "${entry#*|}"
    "$snapshot" "${args[@]}" --out "$out/$name.png" > /dev/null
done
echo "${#cases[@]} pictures in $out"
