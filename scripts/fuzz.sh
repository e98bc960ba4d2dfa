#!/usr/bin/env bash
# Long mutation runs of one family of inputs: bash scripts/fuzz.sh FAMILY MINUTES
# FAMILY: pictures, database, templates or images (the driver fuzz_FAMILY.exe).
# Runs the driver for MINUTES with a fresh seed each time; after a failure
# (crash, hang, oversized allocation, a refused database call that changed
# its files) the input is kept in build/fuzz/FAMILY and a new run starts with
# the next seed. Builds first; exits non-zero when any run failed.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
family=${1:?family: pictures, database, templates or images}
minutes=${2:?minutes}
build="$here/build/cross"
cmake -S "$here" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$here/cmake/toolchain-i686-mingw.cmake" \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target "fuzz_$family" >/dev/null

. "$here/scripts/wine-session.sh"

keep="$here/build/fuzz/$family"
mkdir -p "$keep"
log="$keep/runs.log"
end=$(( $(date +%s) + minutes * 60 ))
seed=$(( $(date +%s) % 100000 ))
runs=0 failures=0
while [ "$(date +%s)" -lt "$end" ]; do
  left=$(( (end - $(date +%s) + 59) / 60 ))
  runs=$((runs + 1))
  if env KOVERT_BIN="$build/bin" LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 \
       wine "$build/bin/fuzz_$family.exe" --seed "$seed" --minutes "$left" --keep "Z:$keep" \
       </dev/null >>"$log" 2>&1; then
    :
  else
    failures=$((failures + 1))
    echo "run with seed $seed failed (see $log)"
  fi
  seed=$((seed + 1))
done
echo "fuzz $family: $runs runs, $failures failed; inputs kept in $keep"
grep -h '^mutation:' "$log" | tail -5 || true
[ "$failures" -eq 0 ]
