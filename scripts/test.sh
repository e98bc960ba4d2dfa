#!/usr/bin/env bash
# Builds kovert and every test, then runs the tests under Wine and Xvfb.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
build="$here/build/cross"

if [ -z "${KOVERT_PRIVATE_NET:-}" ]; then
  cmake -S "$here" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-i686-mingw.cmake" \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$build" -j"$(nproc)"
  # The tests' sockets stay on a loopback of their own, where a broadcast
  # reaches a loopback-bound peer: a private network namespace for the
  # display, the wineserver (which owns a Wine program's sockets) and CTest.
  if unshare -n true 2>/dev/null; then
    exec unshare -n env KOVERT_PRIVATE_NET=1 bash "$0" "$@"
  fi
else
  ip link set lo up
  ip route add 255.255.255.255/32 dev lo
fi

. "$here/scripts/wine-session.sh"

cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 120 "$@"
