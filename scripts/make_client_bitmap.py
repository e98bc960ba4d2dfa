#!/usr/bin/env python3
"""Writes the client unit's design-time picture (a screen with a plug
lead, 24 x 24, 24-bit colour) as a .bmp file. The picture is drawn below:
'#' black, '.' white, 'b' blue (the screen), 'g' green (the lead),
' ' light grey."""
from bmp24 import picture_script

PICTURE = """

  ##################
  #................#
  #.bbbbbbbbbbbbbb.#
  #.bbbbbbbbbbbbbb.#
  #.bbbbbbbbbbbbbb.#
  #.bbbbbbbbbbbbbb.#
  #.bbbbbbbbbbbbbb.#
  #.bbbbbbbbbbbbbb.#
  #.bbbbbbbbbbbbbb.#
  #................#
  ##################
         ####
       ########
          g
          g
          g
          ggggggggggg
                    g
                    g
                  #####
                  #####
"""
COLOURS = {"#": (0, 0, 0), ".": (255, 255, 255), "b": (0, 64, 160), "g": (0, 128, 0), " ": (192, 192, 192)}
if __name__ == "__main__":
    picture_script(PICTURE, COLOURS)
