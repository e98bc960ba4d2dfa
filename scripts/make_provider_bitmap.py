#!/usr/bin/env python3
"""Writes the general provider's design-time picture (a small table, 24 x 24,
24-bit colour) as a .bmp file. '#' black, 'b' blue (the title row), '.'
white, ' ' light grey."""
from bmp24 import picture_script

PICTURE = """

  ####################
  #bbbbbb#bbbbbb#bbbb#
  #bbbbbb#bbbbbb#bbbb#
  ####################
  #......#......#....#
  #......#......#....#
  ####################
  #......#......#....#
  #......#......#....#
  ####################
  #......#......#....#
  #......#......#....#
  ####################
  #......#......#....#
  #......#......#....#
  ####################
"""
COLOURS = {"#": (0, 0, 0), "b": (0, 0, 160), ".": (255, 255, 255), " ": (192, 192, 192)}
if __name__ == "__main__":
    picture_script(PICTURE, COLOURS)
