#!/usr/bin/env python3
"""Writes the external database unit's design-time picture (a database
drum with a cable to a distant plug, 24 x 24, 24-bit colour) as a .bmp
file. The picture is drawn below: '#' black, 'y' the drum's yellow, 'o' its
darker bands, 'b' the blue cable and plug, ' ' light grey."""
from bmp24 import picture_script

PICTURE = """

    ##########
  ##yyyyyyyyyy##
 #yyyyyyyyyyyyyy#
 #oyyyyyyyyyyyyo#
 #yooyyyyyyyyooy#
 #yyyoooooooooyy#
 #yyyyyyyyyyyyyy#
 #oyyyyyyyyyyyyo#
 #yooyyyyyyyyooy#
 #yyyoooooooooyy#
 #yyyyyyyyyyyyyy#
 #oyyyyyyyyyyyyo#
 #yooyyyyyyyyooy#
  ##yoooooooooy##
    #########b
             b
             b
             bbbbbb
                  b
                bbbbb
                bbbbb
                b   b
"""
COLOURS = {"#": (0, 0, 0), "y": (240, 208, 64), "o": (176, 136, 24), "b": (0, 64, 192), " ": (192, 192, 192)}
if __name__ == "__main__":
    picture_script(PICTURE, COLOURS)
