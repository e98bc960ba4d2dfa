#!/usr/bin/env bash
# Runs one of the example programs through korun.exe and the real kovert.dll.
# Usage: run-example.sh NAME   (builds first when needed)
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
name=${1:-hello}
build="$here/build/cross"
if [ ! -f "$build/bin/examples/$name.img" ]; then
  cmake -S "$here" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-i686-mingw.cmake" >/dev/null
  cmake --build "$build" -j"$(nproc)" >/dev/null
fi
. "$here/scripts/display.sh"
ensure_display
set +e
bash "$here/scripts/wine-run.sh" "$build/bin/korun.exe" "$build/bin/examples/$name.img"
code=$?
set -e
echo "program $name ended with exit code $code"
