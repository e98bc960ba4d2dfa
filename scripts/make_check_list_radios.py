#!/usr/bin/env python3
"""Writes the check list box's single-check images as a .bmp file: three
11 x 11 images side by side (33 x 11, 24-bit colour), for the check states
unchecked, checked and indeterminate. Each is a ring one pixel wide drawn
below: 'o' outside the ring, '#' the ring, 'i' inside it, 'd' the centre dot
(5 x 5, corners cut)."""
import sys

from bmp24 import write_bmp24

PICTURE = """
ooo#####ooo
o##iiiii##o
o#iiiiiii#o
#iiidddiii#
#iidddddii#
#iidddddii#
#iidddddii#
#iiidddiii#
o#iiiiiii#o
o##iiiii##o
ooo#####ooo
"""
WHITE, DARK, LIGHT, BLACK = (255, 255, 255), (128, 128, 128), (192, 192, 192), (0, 0, 0)
# By check state: the colours of inside and dot; the ring is dark grey and outside white.
STATES = [(WHITE, WHITE), (WHITE, BLACK), (LIGHT, DARK)]
SIZE = 11


def colour(ch, state):
    inside, dot = STATES[state]
    return {"o": WHITE, "#": DARK, "i": inside, "d": dot}[ch]


def main(path):
    rows = PICTURE.strip("\n").split("\n")
    assert len(rows) == SIZE and all(len(row) == SIZE for row in rows)
    write_bmp24(path, [[colour(ch, state) for state in range(len(STATES)) for ch in row] for row in rows])


if __name__ == "__main__":
    main(sys.argv[1])
