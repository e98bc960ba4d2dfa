#!/usr/bin/env python3
"""Writes the common dialog's design-time picture (a small dialog window with
a title bar, a file list and two buttons, 24 x 24, 24-bit colour) as a .bmp
file. The picture is drawn below: '#' black, '.' white, 'b' blue (the title
bar), 'g' grey (the buttons), ' ' light grey."""
import sys

from bmp24 import coloured, picture_rows, write_bmp24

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
COLOURS = {"#": (0, 0, 0), ".": (255, 255, 255), "b": (0, 0, 128), "g": (160, 160, 160),
           " ": (192, 192, 192)}
SIZE = 24


def main(path):
    write_bmp24(path, coloured(picture_rows(PICTURE, SIZE), COLOURS))


if __name__ == "__main__":
    main(sys.argv[1])
