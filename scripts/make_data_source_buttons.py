#!/usr/bin/env python3
"""Writes one picture of the data source's button bar (16 x 16, 24-bit
colour) as a .bmp file: make_data_source_buttons.py NAME PATH, NAME one of
the pictures below. '#' black, 'g' grey (a refused button), ' ' the
button face."""
import sys

from bmp24 import coloured, picture_rows, write_bmp24

FIRST = """

   ##      ##
   ##     ###
   ##    ####
   ##   #####
   ##  ######
   ## #######
   ## #######
   ##  ######
   ##   #####
   ##    ####
   ##     ###
   ##      ##
"""
PREVIOUS = """

          ##
         ###
        ####
       #####
      ######
     #######
     #######
      ######
       #####
        ####
         ###
          ##
"""
INSERT = """

       ##
       ##
       ##
       ##
   ##########
   ##########
       ##
       ##
       ##
       ##
"""
DELETE = """



  ##       ##
   ##     ##
    ##   ##
     ## ##
      ###
     ## ##
    ##   ##
   ##     ##
  ##       ##
"""


def mirrored(picture):
    rows = picture_rows(picture, 16)
    return "\n".join(row[::-1] for row in rows)


def greyed(picture):
    return picture.replace("#", "g")


PICTURES = {
    "first": FIRST,
    "last": mirrored(FIRST),
    "previous": PREVIOUS,
    "next": mirrored(PREVIOUS),
    "insert": INSERT,
    "delete": DELETE,
    "insert_off": greyed(INSERT),
    "delete_off": greyed(DELETE),
}
COLOURS = {"#": (0, 0, 0), "g": (128, 128, 128), " ": (192, 192, 192)}
if __name__ == "__main__":
    write_bmp24(sys.argv[2], coloured(picture_rows(PICTURES[sys.argv[1]], 16), COLOURS))
