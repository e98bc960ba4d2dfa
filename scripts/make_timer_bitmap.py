#!/usr/bin/env python3
"""Writes the timer's design-time picture (a clock, 24 x 24, 24-bit colour)
as a .bmp file. The picture is drawn below: '#' black, '.' white, 'r' red
(the hands), ' ' light grey."""
import sys

from bmp24 import coloured, picture_rows, write_bmp24

PICTURE = """
        ########
      ##........##
     #.....#......#
    #......#.......#
   #.......#........#
  #........#.........#
  #........r.........#
 #.........r..........#
 #.........r..........#
 #.........r..........#
 #.........rrrrrr.....#
 #....................#
 #....................#
 #....................#
  #...................#
  #..................#
   #................#
    #..............#
     #............#
      ##........##
        ########
"""
COLOURS = {"#": (0, 0, 0), ".": (255, 255, 255), "r": (192, 0, 0), " ": (192, 192, 192)}
SIZE = 24


def main(path):
    write_bmp24(path, coloured(picture_rows(PICTURE, SIZE), COLOURS))


if __name__ == "__main__":
    main(sys.argv[1])
