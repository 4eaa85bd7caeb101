#!/usr/bin/env bash
# Checks the LV2 bundle's description as hosts and validators read it: lilv
# (through lv2info) sees the plug-in class, the maker's e-mail and the 19
# factory presets by name, the presets' URIs follow the factory table, the
# editing step is repeatable, and sord_validate against the LV2 schemas finds
# no error beyond the framework's own known ones.
#   lv2_metadata_test.sh BUNDLE_DIR PLUGIN_URI MAINTAINER_EMAIL CMAKE EDIT_SCRIPT
set -u

bundle=$(cd "$1" 2>/dev/null && pwd) || { echo "FAILED: no folder $1"; exit 1; }
uri=$2
email=$3
cmake=$4
edit_script=$5

for tool in lv2info sord_validate sordi dpkg-query; do
    command -v "$tool" >/dev/null || { echo "SKIPPED: $tool is not installed"; exit 77; }
done
mapfile -t schemas < <(dpkg-query -L lv2-dev 2>/dev/null | grep '\.ttl$')
((${#schemas[@]})) || { echo "SKIPPED: the LV2 schemas (lv2-dev) are not installed"; exit 77; }
# lilv knows the plug-in classes only from the core schema on its search path.
schema_dir=$(dirname "$(dirname "$(printf '%s\n' "${schemas[@]}" | grep -m1 '/lv2core\.ttl$')")")

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAILED: $1"; failures=$((failures + 1)); }

# lv2info BUNDLE_PARENT: the description lilv builds from the bundle.
describe() { LV2_PATH="$1:$schema_dir" lv2info "$uri" 2>&1; }

# expect_maker INFO EMAIL WHAT: the class and the e-mail line (none when EMAIL is empty).
expect_maker() {
    grep -Eq '^[[:space:]]+Class:[[:space:]]+Spatial Plugin$' <<<"$1" || fail "$3: lv2info does not list the spatial class"
    local shown
    shown=$(sed -n 's/^[[:space:]]*Author Email:[[:space:]]*//p' <<<"$1")
    [ "$shown" = "$2" ] || fail "$3: lv2info lists the e-mail '$shown', expected '$2'"
}

expect_maker "$(describe "$(dirname "$bundle")")" "$email" "built bundle"

# The factory presets, in the table's order: preset1 is the first row.
factory=("DEFAULT" "JUST A BIT" "HUGE SPREAD" "HIGHS ONLY" "OG SPREAD" "MIX BUS" "VOCAL DOUBLE"
         "GUITAR WALL" "CHORUS PAD" "SUBTLE KEYS" "VINTAGE II" "DEEP I+II" "SLOW SWIRL" "WIDE PHASE"
         "AIRY TOP" "CLASSIC HAAS" "SAFE HAAS" "SHORT HAAS" "ALL MONO")
listed=$(describe "$(dirname "$bundle")" | awk '/^[[:space:]]*Presets:/ { on = 1; next } on && /^[[:space:]]*$/ { exit } on' |
    sed 's/^[[:space:]]*//' | sort)
[ "$listed" = "$(printf '%s\n' "${factory[@]}" | sort)" ] ||
    fail "lv2info lists other presets than the 19 factory ones: $(tr '\n' '|' <<<"$listed")"
labels=$(sordi -o ntriples "file://$bundle/manifest.ttl" 2>/dev/null |
    sed -n "s|^<$uri:preset\([0-9]*\)> <http://www.w3.org/2000/01/rdf-schema#label> \"\(.*\)\" \.\$|\1 \2|p" | sort -n)
expected=$(for i in "${!factory[@]}"; do echo "$((i + 1)) ${factory[$i]}"; done)
[ "$labels" = "$expected" ] || fail "the presets' URIs do not follow the factory table: $(tr '\n' '|' <<<"$labels")"

# The step on a copy: with an address, again with the same (no change), then without.
mkdir "$work/Quillow.lv2"
cp "$bundle"/*.ttl "$work/Quillow.lv2/"
ttl="$work/Quillow.lv2/dsp.ttl"
edit() { "$cmake" "-DTTL_FILE=$ttl" "-DMAINTAINER_EMAIL=$1" -P "$edit_script" || fail "the editing step failed for '$1'"; }
edit "mailto:someone@example.org"
cp "$ttl" "$work/once.ttl"
edit "mailto:someone@example.org"
cmp -s "$ttl" "$work/once.ttl" || fail "running the step twice changed dsp.ttl again"
[ "$(grep -c 'lv2:SpatialPlugin' "$ttl")" -eq 1 ] || fail "the class is declared more than once"
expect_maker "$(describe "$work")" "mailto:someone@example.org" "with an address"
edit ""
grep -q 'foaf:mbox' "$ttl" && fail "an empty address still writes a foaf:mbox line"
expect_maker "$(describe "$work")" "" "without an address"

# Errors the framework's own lines cause, which the bundle keeps because hosts
# read those lines as they are:
# - choice and switch parameters carry lv2:enumeration, a port property, so
#   that hosts show them as menus and toggles;
# - the UI lists ui:noUserResize as extension data and opts:interface as a
#   feature: the framework's UI answers both ways round;
# - each factory preset stores its state under the framework's program key,
#   which no schema defines or labels.
lv2core="http://lv2plug.in/ns/lv2core#"
known=()
for parameter in chorusType haasSide monoSafe wideMode wideSafe; do
    known+=("error: Subject not in domain <${lv2core}Port>	$uri:$parameter	${lv2core}portProperty	${lv2core}enumeration")
done
known+=("error: Object not in range <${lv2core}ExtensionData>	$uri:UI	${lv2core}extensionData	http://lv2plug.in/ns/extensions/ui#noUserResize")
known+=("error: Object not in range <${lv2core}Feature>	$uri:UI	${lv2core}optionalFeature	http://lv2plug.in/ns/ext/options#interface")
for program in $(seq 0 18); do
    known+=("error: Use of undefined property	_:blank	$uri:Program	$program")
    known+=("error: Property <$uri:Program> has no label	_:blank	$uri:Program	$program")
done

# One line per error: continuation lines start with a tab; blank nodes get one name.
sord_validate -l "${schemas[@]}" "$bundle"/*.ttl >"$work/validate.log" 2>&1
grep -q '^Found [0-9]* errors' "$work/validate.log" || fail "sord_validate did not finish: $(cat "$work/validate.log")"
awk '/^\t/ { line = line $0; next } { if (line != "") print line; line = $0 } END { if (line != "") print line }' "$work/validate.log" |
    grep '^error:' | sed -E 's/\tb[0-9]+\t/\t_:blank\t/' >"$work/errors"
printf '%s\n' "${known[@]}" >"$work/known"
if grep -vxF -f "$work/known" "$work/errors" >"$work/new"; then
    fail "sord_validate reports errors beyond the framework's known ones:"
    cat "$work/new"
fi

((failures == 0)) || exit 1
echo "PASSED: class, maker e-mail and schema check of $uri"
