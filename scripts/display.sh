# Sourced by the scripts that run windowed programs: gives them a private
# Xvfb display when none is set, stopped again when the script ends.
ensure_display() {
  [ -n "${DISPLAY:-}" ] && return 0
  local display=:$(( 300 + RANDOM % 400 ))
  Xvfb "$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
  KOVERT_XVFB=$!
  # Wine's own programs go first, so that they do not complain about the display.
  trap 'WINEPREFIX=${WINEPREFIX:-$here/build/wineprefix} wineserver -k 2>/dev/null; kill $KOVERT_XVFB 2>/dev/null || true' EXIT
  export DISPLAY=$display
  for _ in $(seq 50); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.1; done
}
