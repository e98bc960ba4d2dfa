#!/usr/bin/env python3
"""Writes the server unit's design-time picture (a tower with three
leads, 24 x 24, 24-bit colour) as a .bmp file. The picture is drawn below:
'#' black, '.' white, 'y' yellow (the lamps), 'g' green (the leads),
' ' light grey."""
from bmp24 import picture_script

PICTURE = """

      ###########
      #.........#
      #.#######.#
      #.........#
      #.#######.#
      #.........#
      #.#######.#
      #.........#
      #.......y.#
      #.........#
      #.......y.#
      #.........#
      #.........#
      ###########
           g
           g
   ggggggggggggggggg
   g       g       g
   g       g       g
 #####   #####   #####
 #####   #####   #####
"""
COLOURS = {"#": (0, 0, 0), ".": (255, 255, 255), "y": (240, 200, 0), "g": (0, 128, 0), " ": (192, 192, 192)}
if __name__ == "__main__":
    picture_script(PICTURE, COLOURS)
