#!/usr/bin/env python3
"""Writes the timer's design-time picture (a clock, 24 x 24, 24-bit colour)
as a .bmp file. The picture is drawn below: '#' black, '.' white, 'r' red
(the hands), ' ' light grey."""
from bmp24 import picture_script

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
if __name__ == "__main__":
    picture_script(PICTURE, COLOURS)
