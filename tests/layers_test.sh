#!/usr/bin/env bash
# Holds the code to the README's layer table: every #include under source/
# names a file of its own layer or of one listed below it, never above.
#   layers_test.sh README SOURCE_DIR
set -u
readme=$1
source_dir=$2

# The layers, top first: the folders at the table's left edge.
mapfile -t layers < <(awk '/^The code is in layers/ { found = 1; next }
    found && /^    / { table = 1 }
    table && /^[^ ]/ { exit }
    table && /^    [a-z][a-z0-9]*\// { sub(/^    /, ""); sub(/\/.*/, ""); print }' "$readme")
((${#layers[@]} >= 2)) || { echo "FAILED: no layer table found in $readme"; exit 1; }
echo "layers, top first: ${layers[*]}"

declare -A rank
for i in "${!layers[@]}"; do rank[${layers[$i]}]=$i; done

violations=0
while IFS= read -r -d '' file; do
    own=${file#"$source_dir"/}
    own=${own%%/*}
    [[ -n "${rank[$own]:-}" ]] || { echo "FAILED: source/$own/ is in no layer of the table"; violations=$((violations + 1)); continue; }
    while IFS=: read -r line target; do
        # A relative path is read from the including file's folder.
        if [[ $target == *..* ]]; then
            target=$(realpath -m --relative-to="$source_dir" "$(dirname "$file")/$target")
        fi
        used=${target%%/*}
        [[ -n "${rank[$used]:-}" ]] || continue
        if ((rank[$used] < rank[$own])); then
            echo "FAILED: ${file#"$source_dir"/}:$line includes $target, a layer above $own/"
            violations=$((violations + 1))
        fi
    done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$file" | sed -E 's/^([0-9]+):.*"([^"]+)".*/\1:\2/')
done < <(find "$source_dir" -mindepth 2 -type f \( -name '*.h' -o -name '*.cpp' -o -name '*.inc' \) -print0)

((violations == 0)) || { echo "$violations includes go up the layer table"; exit 1; }
echo "PASSED: no include goes up the layer table"
