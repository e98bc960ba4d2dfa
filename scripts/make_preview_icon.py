#!/usr/bin/env python3
"""Draws the print preview's icon (a sheet under a magnifying glass, 32x32, 32-bit) as an .ico file."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ico32 import write_ico32  # noqa: E402

W = H = 32


def pixel(x, y):
    # The magnifier: a ring round (18, 17) and a handle down to the right.
    cx, cy = 18.0, 17.0
    d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
    if 6.0 <= d <= 8.0:
        return (40, 40, 60, 255)
    if d < 6.0:
        return (190, 220, 250, 255) if not (y in (14, 17, 20) and 14 <= x <= 22) else (90, 90, 110, 255)
    if 23 <= x <= 29 and 22 <= y <= 28 and abs((x - 23) - (y - 22)) <= 1:
        return (110, 70, 20, 255)
    # The sheet behind it, with its lines of text.
    if 3 <= x <= 20 and 2 <= y <= 27:
        if x in (3, 20) or y in (2, 27):
            return (60, 60, 60, 255)
        if y % 4 == 0 and 6 <= x <= 17:
            return (120, 120, 120, 255)
        return (255, 255, 255, 255)
    return (0, 0, 0, 0)


if __name__ == "__main__":
    write_ico32(sys.argv[1] if len(sys.argv) > 1 else "print_preview.ico", pixel, W, H)
