#!/usr/bin/env python3
"""Writes the printer's design-time picture (a desk printer with a sheet in
its tray, 24 x 24, 24-bit colour) as a .bmp file. The picture is drawn below:
'#' black, '.' white (the paper), 'g' the case's grey, 'd' dark grey (the
slot), 'l' the green power light, ' ' light grey."""
from bmp24 import picture_script

PICTURE = """

       ##########
       #........#
       #.######.#
       #........#
       #.#####..#
       #........#
  ####################
 #gggggggggggggggggggg#
 #gggggggggggggggglggg#
 #gggggggggggggggggggg#
 #gggggggggggggggggggg#
 #gddddddddddddddddddg#
 #gggggggggggggggggggg#
 ######################
    #..............#
    #.##########...#
    #..............#
    #.########.....#
    #..............#
    ################
"""
COLOURS = {"#": (0, 0, 0), ".": (255, 255, 255), "g": (160, 160, 164), "d": (72, 72, 72), "l": (0, 176, 0),
           " ": (192, 192, 192)}
if __name__ == "__main__":
    picture_script(PICTURE, COLOURS)
