#!/usr/bin/env python3
"""Writes the serial port's design-time picture (a nine-pin connector with
its cable, 24 x 24, 24-bit colour) as a .bmp file. The picture is drawn
below: '#' black, '.' the shell's steel grey, 'o' gold (the pins), 'c' the
cable's blue, ' ' light grey."""
import sys

from bmp24 import coloured, picture_rows, write_bmp24

PICTURE = """
          cccc
          cccc
          cccc
          cccc
        ########
        #......#
  ####################
  #..................#
  #.################.#
  #.#..............#.#
  #.#.o..o..o..o..o#.#
  #.#..............#.#
  #..#..o..o..o..o#..#
  #...#..........#...#
  #....##########....#
  ####################
"""
COLOURS = {"#": (0, 0, 0), ".": (160, 168, 176), "o": (212, 170, 40), "c": (40, 80, 176), " ": (192, 192, 192)}
SIZE = 24


def main(path):
    # Four blank rows above: the connector sits in the middle.
    rows = [" " * SIZE] * 4 + picture_rows(PICTURE, SIZE)[:SIZE - 4]
    write_bmp24(path, coloured(rows, COLOURS))


if __name__ == "__main__":
    main(sys.argv[1])
