#!/usr/bin/env python3
"""Draws the password dialog's icon (a padlock, 32x32, 32-bit) as an .ico file."""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ico32 import write_ico32  # noqa: E402

W = H = 32


def pixel(x, y):
    # Shackle: a ring of radius 7..10 above the body.
    cx, cy = 15.5, 12.0
    d = ((x - cx) ** 2 + (y - cy) ** 2) ** 0.5
    if y <= 14 and 6.5 <= d <= 9.5:
        return (150, 150, 160, 255)
    # Body.
    if 6 <= x <= 25 and 14 <= y <= 28:
        if (x - 15.5) ** 2 + (y - 19.5) ** 2 <= 5 or (15 <= x <= 16 and 19 <= y <= 24):
            return (40, 30, 0, 255)  # key hole
        edge = x in (6, 25) or y in (14, 28)
        return (150, 110, 0, 255) if edge else (230, 180, 30, 255)
    return (0, 0, 0, 0)


if __name__ == "__main__":
    write_ico32(sys.argv[1] if len(sys.argv) > 1 else "db_password.ico", pixel, W, H)
