#!/usr/bin/env bash
# The layers run one way: framework -> core -> graphics, database -> units ->
# commands, tables (neither of the last two reaches the other). Fails when a source includes a header of a higher layer (even by
# a relative path) or when a layer's library needs a symbol that only a
# higher layer's library defines (a declaration written by hand instead of an
# include).
# Usage: check_layers.sh <source folder> <library folder> <nm>
set -u
src=$1 lib=$2 nm=$3
order=(framework core graphics database units commands tables)
above() {  # the layers that the given one must not reach
  case $1 in
    framework) echo "core graphics database units commands tables" ;;
    core) echo "graphics database units commands tables" ;;
    graphics) echo "database units commands tables" ;;
    database) echo "graphics units commands tables" ;;
    units) echo "commands tables" ;;
    commands) echo "tables" ;;
    tables) echo "commands" ;;
    *) echo "" ;;
  esac
}
bad=0
for layer in "${order[@]}"; do
  for file in "$src/$layer"/*.{h,cpp,S,rc}; do
    [ -f "$file" ] || continue
    while read -r header; do
      name=${header##*/}
      [ -f "$src/$layer/$name" ] && [ "${header#../}" = "$header" ] && continue
      for higher in $(above "$layer"); do
        if [ -f "$src/$higher/$name" ] || [[ $header == *"$higher/"* ]]; then
          echo "${file#$src/} includes $header (from $higher/)"
          bad=1
        fi
      done
    done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
  done
done

symbols() { "$nm" -g "$2" "$lib/lib$1.a" 2>/dev/null | awk 'NF>=1{print $NF}' | sort -u; }
declare -A libname=([framework]=framework [core]=kcore [graphics]=kgraphics [database]=kdatabase
                    [units]=kunits [commands]=kcommands [tables]=ktables)
for layer in "${order[@]}"; do
  needed=$(symbols "${libname[$layer]}" --undefined-only)
  for higher in $(above "$layer"); do
    hits=$(comm -12 <(echo "$needed") <(symbols "${libname[$higher]}" --defined-only) | head -5)
    if [ -n "$hits" ]; then
      echo "lib${libname[$layer]}.a needs symbols of $higher/:"
      echo "$hits" | sed 's/^/  /'
      bad=1
    fi
  done
done
[ "$bad" = 0 ] && echo "layers: every include and symbol points down"
exit "$bad"
