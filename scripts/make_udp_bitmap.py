#!/usr/bin/env python3
"""Writes the datagram unit's design-time picture (a letter sent off, 24 x
24, 24-bit colour) as a .bmp file. The picture is drawn below: '#' black,
'.' white, 'b' blue (the motion lines), ' ' light grey."""
from bmp24 import picture_script

PICTURE = """
 
 
 
 
 
bbbb    ##############
       #.............#
 bbbbb ###.........###
       #..##.....##..#
bbbb   #....##.##....#
       #......#......#
 bbbbb #.............#
       #.............#
bbbb   #.............#
       ###############
"""
COLOURS = {"#": (0, 0, 0), ".": (255, 255, 255), "b": (0, 0, 192), " ": (192, 192, 192)}
if __name__ == "__main__":
    picture_script(PICTURE, COLOURS)
