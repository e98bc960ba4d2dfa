#!/usr/bin/env bash
# Maps the drives the disk-command tests use into the Wine prefix, and takes
# them away again: X: to a folder beside the prefix, Y: to a folder on a
# tmpfs (/dev/shm), so that X: and Y: are different volumes. On X: it also
# leaves a tree whose links (ln -s) point at a folder outside it, which a
# removal of the tree must not reach.
# Usage: drive_mapping.sh setup|cleanup DEFAULT_PREFIX
set -eu
prefix=${WINEPREFIX:-$2}
devices="$prefix/dosdevices"
xdir="$prefix.drive-x"
ydir="/dev/shm/kovert-drive-y-$(printf '%s' "$prefix" | md5sum | cut -c1-12)"

unmap() {
  rm -f "$devices/x:" "$devices/y:"
  rm -rf "$xdir" "$ydir"
}

case "$1" in
  setup)
    unmap
    mkdir -p "$xdir/outside" "$xdir/linked/inner" "$ydir"
    echo keep >"$xdir/outside/keep.txt"
    echo gone >"$xdir/linked/inner/a.txt"
    ln -s "$xdir/outside" "$xdir/linked/link"
    ln -s "$xdir/outside" "$xdir/linked/inner/link"
    ln -s "$xdir" "$devices/x:"
    ln -s "$ydir" "$devices/y:"
    ;;
  cleanup) unmap ;;
  *) echo "usage: $0 setup|cleanup DEFAULT_PREFIX" >&2; exit 2 ;;
esac
