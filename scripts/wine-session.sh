# Sourced by the scripts that run programs under Wine: the project's Wine
# prefix, one private Xvfb display and one wineserver for the whole session,
# both ended when the sourcing script exits. Needs $here (the checkout).
export WINEDEBUG=-all
# The ODBC tests' drivers and data sources (written by their fixture,
# scripts/odbc/postgres.sh): unixODBC reads them from here, not from /etc.
export ODBCSYSINI="$here/build/cross/odbc"
# KOVERT_WINEPREFIX gives a session a prefix of its own (runs side by side).
export WINEPREFIX="${KOVERT_WINEPREFIX:-$here/build/wineprefix}"
bash "$here/scripts/wine-prefix.sh"

# A server left from an earlier run may be tied to another display, so it goes first.
wineserver -k 2>/dev/null || true
wineserver -w 2>/dev/null || true
display=:$(( 70 + RANDOM % 200 ))
Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >"$WINEPREFIX.xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY=$display
cleanup() { wineserver -k 2>/dev/null || true; kill "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
# Start the server and Wine's own background programs now, with their output
# going to a file: started by a test instead, they would inherit a pipe of
# the caller's and keep it open after the test ends.
wineserver -p </dev/null >/dev/null 2>&1 || true
env LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 wine cmd /c exit </dev/null >"$WINEPREFIX.warmup.log" 2>&1 || true
