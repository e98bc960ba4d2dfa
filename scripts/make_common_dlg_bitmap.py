#!/usr/bin/env python3
"""Writes the common dialog's design-time picture (a small dialog window with
a title bar, a file list and two buttons, 24 x 24, 24-bit colour) as a .bmp
file. The picture is drawn below: '#' black, '.' white, 'b' blue (the title
bar), 'g' grey (the buttons), ' ' light grey."""
from bmp24 import picture_script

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
if __name__ == "__main__":
    picture_script(PICTURE, COLOURS)
