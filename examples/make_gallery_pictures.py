#!/usr/bin/env python3
"""Writes the gallery's picture-button pictures into a folder: normal.bmp,
hover.bmp, pressed.bmp and disabled.bmp, 72 x 28, 24-bit colour. Each is a
face of its own colour inside a dark frame, with a lighter band along the
top (the pressed picture has it along the bottom, so the button looks
pushed in)."""
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "scripts"))
from bmp24 import write_bmp24  # noqa: E402

WIDTH, HEIGHT = 72, 28
FRAME = (64, 32, 0)  # blue, green, red
PICTURES = {
    "normal": ((224, 160, 64), (255, 208, 144)),
    "hover": ((255, 200, 96), (255, 232, 192)),
    "pressed": ((160, 96, 32), (208, 144, 80)),
    "disabled": ((176, 176, 176), (216, 216, 216)),
}


def pixel(x, y, face, band, band_at_top):
    if x < 2 or y < 2 or x >= WIDTH - 2 or y >= HEIGHT - 2:
        return FRAME
    in_band = y < 8 if band_at_top else y >= HEIGHT - 8
    return band if in_band else face


def rows(face, band, band_at_top):
    return [[pixel(x, y, face, band, band_at_top)[::-1] for x in range(WIDTH)] for y in range(HEIGHT)]


def main(folder):
    os.makedirs(folder, exist_ok=True)
    for name, (face, band) in PICTURES.items():
        write_bmp24(os.path.join(folder, name + ".bmp"), rows(face, band, name != "pressed"))


if __name__ == "__main__":
    main(sys.argv[1])
