#!/usr/bin/env bash
# Runs a Windows program under Wine with the project's environment:
# code page 936, the build tree's own prefix, quiet Wine, and a display.
# Usage: wine-run.sh program.exe [args...]
set -u
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEDEBUG=${WINEDEBUG:--all}
export WINEPREFIX=${WINEPREFIX:-$here/build/wineprefix}
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-"mscoree,mshtml="}
export DISPLAY=${DISPLAY:-:77}
if [ "$(cat "$WINEPREFIX/.kovert-ready" 2>/dev/null)" != 5 ]; then
  bash "$here/scripts/wine-prefix.sh" >&2 || { echo "wine-run: cannot create the Wine prefix" >&2; exit 125; }
fi
# Set through env so that bash itself does not complain about the locale.
exec env LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 wine "$@"
