#!/usr/bin/env python3
"""Writes the directory box's tree images as a 24-bit .bmp: four 16 x 16
images side by side on magenta (the clear colour): a folder, the same folder
selected (open), a path component and a path component selected. Colours:
'#' outline, 'y' folder yellow, 'o' open-folder light yellow, 'b' path blue,
'w' white, ' ' clear."""
import sys

from bmp24 import coloured, write_bmp24

FOLDER = """
................
................
..#####.........
.#yyyyy#........
#yyyyyyy######..
#yyyyyyyyyyyyy#.
#yyyyyyyyyyyyy#.
#yyyyyyyyyyyyy#.
#yyyyyyyyyyyyy#.
#yyyyyyyyyyyyy#.
#yyyyyyyyyyyyy#.
#yyyyyyyyyyyyy#.
#yyyyyyyyyyyyy#.
##############..
................
................
"""
OPEN = """
................
................
..#####.........
.#ooooo#........
#ooooooo######..
#oo###########..
#o#ooooooooooo#.
#o#ooooooooooo#.
##ooooooooooo#..
##ooooooooooo#..
#ooooooooooo#...
#ooooooooooo#...
#############...
................
................
................
"""

COLOURS = {
    '.': (0xFF, 0x00, 0xFF),
    '#': (0x40, 0x40, 0x40),
    'y': (0xF0, 0xC8, 0x40),
    'o': (0xFF, 0xE8, 0x90),
    'b': (0x60, 0x90, 0xE0),
    'w': (0xFF, 0xFF, 0xFF),
}


def rows(picture, recolour=None):
    lines = [line for line in picture.split("\n") if line]
    assert len(lines) == 16 and all(len(line) == 16 for line in lines)
    if recolour:
        lines = [line.translate(str.maketrans(recolour)) for line in lines]
    return lines


IMAGES = [rows(FOLDER), rows(OPEN), rows(FOLDER, {'y': 'b'}), rows(OPEN, {'o': 'w'})]


if __name__ == "__main__":
    write_bmp24(sys.argv[1], coloured(["".join(image[y] for image in IMAGES) for y in range(16)], COLOURS))
