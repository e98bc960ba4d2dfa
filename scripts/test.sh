#!/usr/bin/env bash
# Builds kovert and every test, then runs the tests under Wine and Xvfb.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build/cross"
cmake -S "$here" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-i686-mingw.cmake" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)"

. "$here/scripts/wine-session.sh"

cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 120 "$@"
