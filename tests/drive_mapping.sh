#!/usr/bin/env bash
# Maps the drives the disk-command tests use into the Wine prefix, and takes
# them away again: X: to a folder beside the prefix, Y: to a folder on a
# tmpfs (/dev/shm), so that X: and Y: are different volumes. On X: it also
# leaves a tree whose links (ln -s) point at a folder outside it, which a
# removal of the tree must not reach. R: is a CD-ROM drive (type 5) over a
# folder beside the prefix: the prefix's mount manager is told of it through
# MOUNT_DRIVE (tests/fixtures/mount_drive.cpp), since it reads the drive types
# of the prefix's registry only when the session starts.
# Usage: drive_mapping.sh setup|cleanup DEFAULT_PREFIX MOUNT_DRIVE
set -eu
prefix=${WINEPREFIX:-$2}
export WINEPREFIX="$prefix"
mount_drive=$3
devices="$prefix/dosdevices"
xdir="$prefix.drive-x"
ydir="/dev/shm/kovert-drive-y-$(printf '%s' "$prefix" | md5sum | cut -c1-12)"
rdir="$prefix.drive-r"

unmap() {
  rm -f "$devices/x:" "$devices/y:"
  # Not yet mounted at the first setup: nothing to take away then.
  wine "$mount_drive" r </dev/null >/dev/null 2>&1 || true
  rm -f "$devices/r:"
  rm -rf "$xdir" "$ydir" "$rdir"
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
    mkdir -p "$rdir"
    echo disc >"$rdir/readme.txt"
    wine "$mount_drive" r "$rdir" 5 </dev/null
    ;;
  cleanup) unmap ;;
  *) echo "usage: $0 setup|cleanup DEFAULT_PREFIX MOUNT_DRIVE" >&2; exit 2 ;;
esac
