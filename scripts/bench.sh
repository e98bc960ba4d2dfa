#!/usr/bin/env bash
# Builds and runs every benchmark under Wine, in one Wine session with its
# own display (scripts/wine-session.sh), then repeats the ratio lines of all
# of them together at the end.
# A benchmark that fails is named there and makes the script fail.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build/cross"
cmake -S "$here" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-i686-mingw.cmake" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null

. "$here/scripts/wine-session.sh"

# Each benchmark's output is also kept in build/cross/bench-logs.
mkdir -p "$build/bench-logs"
ratios=() failed=0
for bench in "$build"/bin/*_bench.exe; do
  name=$(basename "$bench" .exe)
  log="$build/bench-logs/$name.log"
  echo "== $name"
  status=0
  bash "$here/scripts/wine-run.sh" "$bench" 2>&1 | tee "$log" || status=$?
  found=$(grep -E '^ratio [^:]+: ' "$log" || true)
  [ -n "$found" ] && ratios+=("$found")
  if [ "$status" != 0 ]; then
    ratios+=("$name failed with status $status")
    failed=1
  elif [ -z "$found" ]; then
    ratios+=("$name printed no ratio line")
  fi
done
echo "== ratios"
printf '%s\n' "${ratios[@]}"
exit "$failed"
