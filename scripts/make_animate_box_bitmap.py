#!/usr/bin/env python3
"""Writes the animation box's design-time picture (a strip of film, 32 x 32,
24-bit) as a .bmp file. The picture is drawn below: '#' dark grey, '.' white,
'o' blue, ' ' the button face."""
import sys

from bmp24 import coloured, write_bmp24

PICTURE = """
################################
#.##.##.##.##.##.##.##.##.##.###
################################
##                            ##
## oooooooo oooooooo oooooooo ##
## o......o o......o o......o ##
## o......o o......o o......o ##
## o..##..o o...##.o o....##o ##
## o.####.o o..####o o...####o ##
## o.####.o o..####o o...####o ##
## o..##..o o...##.o o....##o ##
## o......o o......o o......o ##
## o......o o......o o......o ##
## oooooooo oooooooo oooooooo ##
##                            ##
################################
#.##.##.##.##.##.##.##.##.##.###
################################
"""
COLOURS = {'#': (64, 64, 64), '.': (255, 255, 255), 'o': (0, 96, 192), ' ': (192, 192, 192)}
SIZE = 32


def rows():
    lines = [line.ljust(SIZE)[:SIZE] for line in PICTURE.strip('\n').split('\n')]
    top = (SIZE - len(lines)) // 2
    grid = [' ' * SIZE] * top + lines
    grid += [' ' * SIZE] * (SIZE - len(grid))
    return grid


def main(path):
    write_bmp24(path, coloured(rows(), COLOURS))


if __name__ == '__main__':
    main(sys.argv[1])
