#!/usr/bin/env python3
"""Writes the server unit's design-time picture (a tower with three
leads, 24 x 24, 24-bit colour) as a .bmp file. The picture is drawn below:
'#' black, '.' white, 'y' yellow (the lamps), 'g' green (the leads),
' ' light grey."""
import sys

from bmp24 import coloured, picture_rows, write_bmp24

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
SIZE = 24


def main(path):
    write_bmp24(path, coloured(picture_rows(PICTURE, SIZE), COLOURS))


if __name__ == "__main__":
    main(sys.argv[1])
