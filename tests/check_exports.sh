#!/usr/bin/env bash
# Checks that kovert.dll exports exactly the expected names, undecorated.
# Usage: check_exports.sh kovert.dll expected-names-file
set -euo pipefail
dll=$1 expected=$2
actual=$(i686-w64-mingw32-objdump -p "$dll" |
  awk '/\[Ordinal\/Name Pointer\] Table/{on=1;next} on&&/^[ \t]*\[/{print $NF} on&&/^$/{on=0}' | sort -u)
wanted=$(grep -v '^#' "$expected" | sort -u)
missing=$(comm -23 <(echo "$wanted") <(echo "$actual"))
unexpected=$(comm -13 <(echo "$wanted") <(echo "$actual"))
decorated=$(echo "$actual" | grep -E '@[0-9]+$|^_' || true)
status=0
if [ -n "$missing" ]; then echo "missing exports:"; echo "$missing"; status=1; fi
if [ -n "$unexpected" ]; then echo "exports not in the list:"; echo "$unexpected"; status=1; fi
if [ -n "$decorated" ]; then echo "decorated exports:"; echo "$decorated"; status=1; fi
n=$(echo "$actual" | grep -c . || true)
[ $status -eq 0 ] && echo "all $n exports present and undecorated"
exit $status
