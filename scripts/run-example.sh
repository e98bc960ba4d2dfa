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
# The runtime creates windows, so it needs a display: use a private one.
if [ -z "${DISPLAY:-}" ]; then
  display=:$(( 300 + RANDOM % 200 ))
  Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
  xvfb=$!
  trap 'kill $xvfb 2>/dev/null || true' EXIT
  export DISPLAY=$display
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
fi
set +e
bash "$here/scripts/wine-run.sh" "$build/bin/korun.exe" "$build/bin/examples/$name.img"
code=$?
set -e
echo "program $name ended with exit code $code"
