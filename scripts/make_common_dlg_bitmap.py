#!/usr/bin/env python3
"""Writes the common dialog's design-time picture (a small dialog window with
a title bar, a file list and two buttons, 24 x 24, 24-bit colour) as a .bmp
file. The picture is drawn below: '#' black, '.' white, 'b' blue (the title
bar), 'g' grey (the buttons), ' ' light grey."""
import struct
import sys

PICTURE = """
########################
#bbbbbbbbbbbbbbbbbb#b#b#
#bbbbbbbbbbbbbbbbbbbbbb#
########################
#                      #
# ##################   #
# #................#   #
# #.##.####........#   #
# #................#   #
# #.##.######......#   #
# #................#   #
# #.##.###.........#   #
# #................#   #
# ##################   #
#                      #
# ############         #
# #..........#         #
# ############         #
#                      #
#        ####### ##### #
#        #ggggg# #ggg# #
#        ####### ##### #
#                      #
########################
"""
COLOURS = {"#": (0, 0, 0), ".": (255, 255, 255), "b": (128, 0, 0), "g": (160, 160, 160),
           " ": (192, 192, 192)}  # blue, green, red
SIZE = 24


def rows():
    lines = PICTURE.strip("\n").split("\n")
    lines += [""] * (SIZE - len(lines))
    return [line.ljust(SIZE)[:SIZE] for line in lines[:SIZE]]


def main(path):
    stride = SIZE * 3
    pixels = b"".join(bytes(b for ch in row for b in COLOURS[ch]) for row in reversed(rows()))
    header = struct.pack("<IiiHHIIiiII", 40, SIZE, SIZE, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    file_header = struct.pack("<2sIHHI", b"BM", 14 + 40 + len(pixels), 0, 0, 14 + 40)
    assert stride % 4 == 0
    with open(path, "wb") as out:
        out.write(file_header + header + pixels)


if __name__ == "__main__":
    main(sys.argv[1])
