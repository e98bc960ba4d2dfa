#!/usr/bin/env bash
# Checks that a shipped module carries no debug sections and names its debug
# file, which lies beside it and holds the debug information.
# Usage: check_release.sh module objdump
set -euo pipefail
module=$1 objdump=$2
sections=$("$objdump" -h "$module")
if grep -q ' \.debug_' <<<"$sections"; then echo "$module carries debug sections"; exit 1; fi
if ! grep -q ' \.gnu_debuglink' <<<"$sections"; then echo "$module has no debug link"; exit 1; fi
if ! "$objdump" -h "$module.debug" | grep -q ' \.debug_info'; then echo "$module.debug holds no debug information"; exit 1; fi
echo "$module: $(stat -c %s "$module") bytes, debug information in $(basename "$module").debug"
