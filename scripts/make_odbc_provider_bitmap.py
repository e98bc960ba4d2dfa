#!/usr/bin/env python3
"""Writes the external provider's design-time picture (a small table fed by
a cable from a distant plug, 24 x 24, 24-bit colour) as a .bmp file. '#'
black, 'b' blue (the title row), '.' white, 'g' the green cable and plug,
' ' light grey."""
from bmp24 import picture_script

PICTURE = """

 ###############
 #bbbbbb#bbbbbb#
 #bbbbbb#bbbbbb#
 ###############
 #......#......#
 #......#......#
 ###############
 #......#......#
 #......#......#
 ###############
 #......#......#
 #......#......#
 ###############
        g
        g
        gggggggggg
                 g
                 g
               ggggg
               ggggg
               g   g
"""
COLOURS = {"#": (0, 0, 0), "b": (0, 0, 160), ".": (255, 255, 255), "g": (0, 128, 64), " ": (192, 192, 192)}
if __name__ == "__main__":
    picture_script(PICTURE, COLOURS)
