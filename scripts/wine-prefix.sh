#!/usr/bin/env bash
# Creates the Wine prefix the tests share (once): code page 936, Chinese face
# names mapped to WenQuanYi Micro Hei, and a virtual desktop, so that windows
# get their frames drawn and focus and activation behave as on a desktop.
# COM21 and COM22 are mapped to links in a folder beside the prefix, where
# the serial tests' pseudo-terminal pairs put the program's end; the Ports
# values are read when a wineserver starts, so the session's own server
# (started after this script) sees them, and the dosdevices links serve at once.
# Wave output goes through ALSA, where the sound tests' own configuration
# (tests/peers/asound.conf) turns it into files.
# The test printer (scripts/printer/) prints PostScript into a file beside the
# prefix, never to "FILE:" (which asks for a name in a dialog), and is the
# default printer.
# The ready mark holds the settings' version; a prefix of an older version
# gets the settings again.
set -eu
here=$(cd "$(dirname "$0")/.." && pwd)
export WINEDEBUG=-all
export WINEPREFIX=${WINEPREFIX:-$here/build/wineprefix}
export WINEDLLOVERRIDES="mscoree,mshtml="
version=5
ready="$WINEPREFIX/.kovert-ready"
[ -f "$ready" ] && [ "$(cat "$ready")" = "$version" ] && exit 0
mkdir -p "$(dirname "$WINEPREFIX")"
exec 9>"$WINEPREFIX.lock"
flock 9
[ -f "$ready" ] && [ "$(cat "$ready")" = "$version" ] && exit 0
log=$(dirname "$WINEPREFIX")/wineprefix.log
if [ ! -f "$ready" ]; then
  env LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 wineboot -i >"$log" 2>&1 </dev/null
  wineserver -w
fi
serial_dir="$WINEPREFIX.serial"
serial_ports="21 22"
mkdir -p "$serial_dir"
for port in $serial_ports; do ln -sfn "$serial_dir/com$port" "$WINEPREFIX/dosdevices/com$port"; done
printer_dir="$WINEPREFIX.printer"
mkdir -p "$printer_dir"
printer_port="Z:$(printf '%s' "$printer_dir/job.ps" | tr / '\\')"
reg=$(mktemp --suffix=.reg)
{
  printf 'REGEDIT4\r\n\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Fonts\\Replacements]\r\n'
  for face in 宋体 新宋体 黑体 楷体 仿宋 微软雅黑 SimSun NSimSun SimHei; do
    printf '"%s"="WenQuanYi Micro Hei"\r\n' "$face"
  done
  printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer]\r\n"Desktop"="Default"\r\n'
  printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Explorer\\Desktops]\r\n"Default"="1280x1024"\r\n'
  printf '\r\n[HKEY_CURRENT_USER\\Software\\Wine\\Drivers]\r\n"Audio"="alsa"\r\n'
  printf '\r\n[HKEY_LOCAL_MACHINE\\Software\\Wine\\Ports]\r\n'
  for port in $serial_ports; do printf '"COM%s"="%s/com%s"\r\n' "$port" "$serial_dir" "$port"; done
  printf '\r\n[HKEY_LOCAL_MACHINE\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Ports]\r\n'
  printf '"%s"=""\r\n' "$(printf '%s' "$printer_port" | sed 's/\\/\\\\/g')"
} | iconv -f UTF-8 -t GBK >"$reg"
env LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 wine regedit /S "$(winepath -w "$reg" 2>/dev/null)" >>"$log" 2>&1 </dev/null
wineserver -w
rm -f "$reg"
adder="$printer_dir/add_test_printer.exe"
i686-w64-mingw32-gcc -O1 -o "$adder" "$here/scripts/printer/add_test_printer.c" -lwinspool
env LANG=zh_CN.UTF-8 LC_ALL=zh_CN.UTF-8 wine "$adder" "Kovert Test Printer" \
    "$(winepath -w "$here/scripts/printer/test_printer.ppd" 2>/dev/null)" "$printer_port" >>"$log" 2>&1 </dev/null ||
  { echo "wine-prefix: cannot add the test printer (exit $?)" >&2; exit 1; }
wineserver -w
echo "$version" >"$ready"
