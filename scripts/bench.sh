#!/usr/bin/env bash
# Builds and runs every benchmark under Wine; each prints its ratio.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build/cross"
cmake -S "$here" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-i686-mingw.cmake" >/dev/null
cmake --build "$build" -j"$(nproc)" >/dev/null
. "$here/scripts/display.sh"
ensure_display
for bench in "$build"/bin/*_bench.exe; do
  echo "== $(basename "$bench" .exe)"
  bash "$here/scripts/wine-run.sh" "$bench"
done
