#!/usr/bin/env python3
"""Writes the database provider's design-time picture (a small table beside
a yellow database drum, 24 x 24, 24-bit colour) as a .bmp file. '#' black,
'b' blue (the title row), '.' white, 'y' the drum's yellow, 'o' its darker
rim, ' ' light grey."""
from bmp24 import picture_script

PICTURE = """

 #############
 #bbbbb#bbbbb#
 #bbbbb#bbbbb#
 #############
 #.....#.....#
 #.....#.....#
 #############
 #.....#.....#   ooooo
 #.....#.....# oo#####oo
 ############# o#yyyyy#o
 #.....#.....# oo#####oo
 #.....#.....# #ooooooo#
 ############# #yyyyyyy#
               #yyyyyyy#
               #ooooooo#
               #yyyyyyy#
               #yyyyyyy#
               #ooooooo#
               #yyyyyyy#
                #yyyyy#
                 #####
"""
COLOURS = {"#": (0, 0, 0), "b": (0, 0, 160), ".": (255, 255, 255), "y": (255, 224, 96), "o": (200, 152, 32),
           " ": (192, 192, 192)}
if __name__ == "__main__":
    picture_script(PICTURE, COLOURS)
