#!/usr/bin/env python3
"""Writes the animation box's design-time picture (a strip of film, 32 x 32,
24-bit) as a .bmp file. The picture is drawn below: '#' dark grey, '.' white,
'o' blue, ' ' the button face."""
import struct
import sys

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
COLOURS = {'#': (64, 64, 64), '.': (255, 255, 255), 'o': (192, 96, 0), ' ': (192, 192, 192)}  # B, G, R
SIZE = 32


def rows():
    lines = [line.ljust(SIZE)[:SIZE] for line in PICTURE.strip('\n').split('\n')]
    top = (SIZE - len(lines)) // 2
    grid = [' ' * SIZE] * top + lines
    grid += [' ' * SIZE] * (SIZE - len(grid))
    return grid


def main(path):
    stride = SIZE * 3
    pixels = bytearray()
    for line in reversed(rows()):  # bottom-up
        for ch in line:
            pixels += bytes(COLOURS[ch])
    header = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE, 1, 24, 0, stride * SIZE, 2835, 2835, 0, 0)
    offset = 14 + len(header)
    with open(path, 'wb') as out:
        out.write(b'BM' + struct.pack('<IHHI', offset + len(pixels), 0, 0, offset))
        out.write(header + pixels)


if __name__ == '__main__':
    main(sys.argv[1])
