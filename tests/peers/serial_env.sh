#!/usr/bin/env bash
# Runs a serial-port test under Wine with the modem-line shim preloaded (the
# 32-bit build into Wine, the 64-bit one, which never meets the pty, into the
# shells on the way: ld.so picks by $LIB) and the paths the shim and the
# test share: the program's end of COM21's pair and the modem-line file, in
# the folder the prefix script maps the ports to.
# Usage: serial_env.sh DEFAULT_PREFIX SHIM_DIR WINE_RUN PROGRAM [ARGS...]
set -eu
prefix=${WINEPREFIX:-$1}
export KOVERT_MODEM_TTY="$prefix.serial/com21"
export KOVERT_MODEM_STATE="$prefix.serial/com21.lines"
export LD_PRELOAD="$2/\$LIB/modem_lines.so"
shift 2
exec bash "$@"
