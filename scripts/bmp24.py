"""Writing 24-bit .bmp files for the pictures our scripts draw at build time,
and reading the character pictures they are drawn in."""
import struct
import sys


def bmp24(rows):
    """The .bmp file of the pixels: rows top-down, each a list of (r, g, b)."""
    height, width = len(rows), len(rows[0])
    stride = (width * 3 + 3) & ~3
    pixels = b"".join(
        bytes(c for r, g, b in row for c in (b, g, r)) + bytes(stride - width * 3) for row in reversed(rows))
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, 24, 0, len(pixels), 2835, 2835, 0, 0)
    return struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info)) + info + pixels


def write_bmp24(path, rows):
    with open(path, "wb") as out:
        out.write(bmp24(rows))


def picture_rows(picture, size):
    """A picture drawn in characters, size x size: short lines and missing
    rows are filled with blanks."""
    lines = picture.strip("\n").split("\n")
    lines += [""] * (size - len(lines))
    return [line.ljust(size)[:size] for line in lines[:size]]


def coloured(lines, colours):
    """Character rows as pixel rows, each character by its colour."""
    return [[colours[ch] for ch in line] for line in lines]


def picture_script(picture, colours, size=24):
    """The whole of a script that draws one character picture: the .bmp goes
    to the path of its one argument."""
    write_bmp24(sys.argv[1], coloured(picture_rows(picture, size), colours))
