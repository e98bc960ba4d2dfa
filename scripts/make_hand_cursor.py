#!/usr/bin/env python3
"""Writes the runtime's hand cursor (a pointing hand, 32 x 32, two colours)
as a .cur file. The picture is drawn below: '#' black, '.' white, ' ' clear."""
import struct
import sys

PICTURE = """
     ##
    #..#
    #..#
    #..#
    #..#
    #..###
    #..#..###
    #..#..#..##
 ## #..#..#..#.#
#..##........#..#
#...#...........#
 #..............#
  #.............#
  #.............#
   #............#
   #...........#
    #..........#
    #.........#
     #........#
     #........#
     ##########
"""
HOTSPOT = (5, 1)


def rows():
    lines = PICTURE.strip("\n").split("\n")
    grid = [line.ljust(32)[:32] for line in lines] + [" " * 32] * (32 - len(lines))
    return grid


def main(path):
    grid = rows()
    xor_rows, and_rows = [], []
    for line in reversed(grid):  # bitmaps are stored bottom-up
        xor_bits = and_bits = 0
        for x, ch in enumerate(line):
            bit = 1 << (31 - x)
            if ch == " ":
                and_bits |= bit      # transparent
            elif ch == ".":
                xor_bits |= bit      # white
        xor_rows.append(struct.pack(">I", xor_bits))
        and_rows.append(struct.pack(">I", and_bits))
    header = struct.pack("<IiiHHIIiiII", 40, 32, 64, 1, 1, 0, 0, 0, 0, 2, 0)
    palette = struct.pack("<BBBB", 0, 0, 0, 0) + struct.pack("<BBBB", 255, 255, 255, 0)
    image = header + palette + b"".join(xor_rows) + b"".join(and_rows)
    directory = struct.pack("<HHH", 0, 2, 1)
    entry = struct.pack("<BBBBHHII", 32, 32, 2, 0, HOTSPOT[0], HOTSPOT[1], len(image), 6 + 16)
    with open(path, "wb") as out:
        out.write(directory + entry + image)


if __name__ == "__main__":
    main(sys.argv[1])
